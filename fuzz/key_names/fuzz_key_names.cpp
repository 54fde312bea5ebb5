// Key names of the key map for any key code, typed character and modifiers. The key map
// stores names, the input box looks keys up by name: a name must lead back to the key
// that types it, and every character the layout types must reach its key's name.
#include "fuzz_check.h"
#include "register/key_map.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The keys that type a character without being named by it.
const std::map<char32_t, std::string> kNamedTypingKeys = {
    {U' ', "Space"}, {U'\b', "BackSpace"}, {U'\t', "TAB"}, {U'\r', "Enter"}, {U'\x1b', "Esc"}};

// The three modifiers as the input box names them, with their keys' codes.
struct Modifier {
    bool held;
    int code;
    const char* name;
};

// The arrows of the line-editing codes and the names of their keys.
const std::map<std::string, std::string> kArrowNames = {
    {"↑", "Up Arrow"}, {"→", "Right Arrow"}, {"↓", "Down Arrow"}};

bool printableAscii(const std::string& s)
{
    for (char c : s)
        if (c < ' ' || c > '~')
            return false;
    return true;
}

// The characters typed with Shift whose key code the key map has no name for: the
// capitals and the shifted punctuation but "+" (Shift on the digits has names).
constexpr std::u32string_view kShiftedWithoutName = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ:<_>?~{|}\"";

// The name the key typing the character must have: the character itself, a name of its
// own for a blank or a control key, none for the shifted characters above. nullopt for a
// character no key of the US layout types.
std::optional<std::string> expectedTypedName(char32_t ch)
{
    if (const auto named = kNamedTypingKeys.find(ch); named != kNamedTypingKeys.end())
        return named->second;
    if (kShiftedWithoutName.find(ch) != std::u32string_view::npos)
        return std::string();
    if (ch > U' ' && ch <= U'~')
        return std::string(1, static_cast<char>(ch));
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    // Mostly codes and characters near the keyboard's, where the names are.
    const int code = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(-16, 528) : in.ConsumeIntegral<int>();
    const char32_t character =
        in.ConsumeBool() ? in.ConsumeIntegralInRange<char32_t>(0, 127) : in.ConsumeIntegral<char32_t>();
    const pos::KeyModifiers modifiers{in.ConsumeBool(), in.ConsumeBool(), in.ConsumeBool()};
    const std::string text = in.ConsumeRemainingBytesAsString();

    // A name fits the key map's column and is plain text; only a virtual-key code (below
    // 256), with the shift state or not, has one.
    const std::string name = pos::KeyName(code);
    FUZZ_CHECK(name.size() <= 24 && printableAscii(name));
    FUZZ_CHECK(name.empty() || (code >= 0 && code < 2 * pos::vk::ShiftState));

    // Name to key to name: a one-character name is the character its key types, so the
    // character leads back to the same name (the keypad's keys share the names of the
    // main keyboard's). A code in the shift state is a shifted character's key: named by
    // one character, typed by exactly that code.
    const int typedBy = name.size() == 1 ? pos::characterKeyCode(static_cast<unsigned char>(name[0])) : -1;
    if (name.size() == 1)
        FUZZ_CHECK(typedBy >= 0 && pos::KeyName(typedBy) == name);
    if (code >= pos::vk::ShiftState)
        FUZZ_CHECK(name.empty() || typedBy == code);

    // Character to key to name: every character the layout types has a key, named as
    // expectedTypedName says; any other character has none.
    const std::optional<std::string> expected = expectedTypedName(character);
    const int key = pos::characterKeyCode(character);
    if (!expected) {
        FUZZ_CHECK(key == -1);
    } else {
        FUZZ_CHECK(key >= 0 && key < 2 * pos::vk::ShiftState);
        FUZZ_CHECK(pos::KeyName(key) == *expected);
    }

    // The key-down lookup: the held modifier's key name first and the key second when
    // exactly one is held and the key is not that modifier itself, else the key alone.
    const Modifier held[] = {{modifiers.shift, pos::vk::Shift, "Shift"},
                             {modifiers.ctrl, pos::vk::Ctrl, "Ctrl"},
                             {modifiers.alt, pos::vk::Alt, "Alt"}};
    const Modifier* only = nullptr;
    int count = 0;
    for (const Modifier& m : held)
        if (m.held) {
            only = &m;
            ++count;
        }
    const pos::KeyPair keys = pos::keyDownKeys(code, modifiers);
    if (count == 1 && code != only->code) {
        FUZZ_CHECK(pos::KeyName(only->code) == only->name);
        FUZZ_CHECK(keys.first == only->name && keys.second == name);
    } else {
        FUZZ_CHECK(keys.first == name && keys.second.empty());
    }

    // A key mapped alone takes the first character of scans and typed numbers exactly
    // when it types a visible character, which names it (above); with a second key never.
    FUZZ_CHECK(pos::mapsATypingKeyAlone(name, "") == (name.size() == 1));
    FUZZ_CHECK(!pos::mapsATypingKeyAlone(text, name) || name.empty());

    // A line-editing arrow stands for the key of that name; any other code for none.
    const int arrow = pos::arrowKeyOf(text);
    const auto arrowName = kArrowNames.find(text);
    FUZZ_CHECK(arrowName == kArrowNames.end() ? arrow == 0 : pos::KeyName(arrow) == arrowName->second);
    return 0;
}
