// Key names of the key map for any key code, typed character and modifiers.
#include "fuzz_check.h"
#include "register/key_map.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

// The keys that type a character without being named by it.
const std::set<std::string> kNamedTypingKeys = {"Space", "BackSpace", "TAB", "Enter", "Esc"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const int code = in.ConsumeIntegral<int>();
    const auto character = in.ConsumeIntegral<char32_t>();
    const pos::KeyModifiers modifiers{in.ConsumeBool(), in.ConsumeBool(), in.ConsumeBool()};
    const std::string text = in.ConsumeRemainingBytesAsString();

    const std::string name = pos::KeyName(code);
    FUZZ_CHECK(name.size() <= 24);

    // A typed character's key is named by the character itself, or has a name of its own,
    // or none (a letter with Shift); never another character.
    if (const int key = pos::characterKeyCode(character); key >= 0) {
        const std::string typed = pos::KeyName(key);
        FUZZ_CHECK(typed.empty() || kNamedTypingKeys.count(typed) == 1
                   || (typed.size() == 1 && static_cast<char32_t>(typed[0]) == character));
    }

    const pos::KeyPair keys = pos::keyDownKeys(code, modifiers);
    FUZZ_CHECK(keys.first == name || keys.second == name);

    const int arrow = pos::arrowKeyOf(text);
    FUZZ_CHECK(arrow == 0 || arrow == pos::vk::Up || arrow == pos::vk::Right || arrow == pos::vk::Down);
    if (pos::mapsATypingKeyAlone(text, ""))
        FUZZ_CHECK(text.size() == 1);
    return 0;
}
