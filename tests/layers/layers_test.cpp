// Holds the folders of src/ to the module graph that src/CMakeLists.txt declares: a file
// includes only its own folder's headers and those of the folders its library links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Graph = std::map<std::string, std::set<std::string>>;

// Each line of POS_MODULE_GRAPH reads "module: allowed ..."; a line with no colon is skipped. A
// module with nothing after its colon still gets an empty entry, and a missing file gives an empty
// graph, which the tests assert against.
Graph readGraph()
{
    Graph graph;
    std::ifstream in(POS_MODULE_GRAPH);
    std::string line;
    while (std::getline(in, line)) {
        auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::istringstream allowed(line.substr(colon + 1));
        std::string module;
        auto& set = graph[line.substr(0, colon)];
        while (allowed >> module)
            set.insert(module);
    }
    return graph;
}

// The module a path under src/ belongs to: "register/ui" for src/register/ui/x.h.
std::string moduleOf(const std::string& relative)
{
    // With no slash there is no module: "main.cpp" gives "". Only a second folder named ui is
    // kept: "register/ui/x.h" gives "register/ui", "register/new_bill.h" gives "register" and
    // "base/other/x.h" gives "base". Include targets go through the same rule, so "gtest.h" also
    // gives "".
    auto first = relative.find('/');
    if (first == std::string::npos)
        return {};
    auto second = relative.find('/', first + 1);
    if (second != std::string::npos && relative.compare(first + 1, second - first - 1, "ui") == 0)
        return relative.substr(0, second);
    return relative.substr(0, first);
}

struct Include {
    std::string file;
    std::string target;
};

// The files read and the includes found in them.
struct Scan {
    std::size_t files = 0;
    std::vector<Include> includes;
};

Scan scanUnder(const fs::path& root)
{
    // The quoted form is tried first. System targets are stored with their angle brackets, so
    // later checks tell them apart by their first character.
    static const std::regex local(R"re(^\s*#\s*include\s*"([^"]+)")re");
    static const std::regex system(R"re(^\s*#\s*include\s*<([^>]+)>)re");
    Scan scan;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        ++scan.files;
        std::ifstream in(entry.path());
        std::string line;
        // The path is made relative to src/ with forward slashes so that moduleOf can split it on
        // '/' on every platform.
        const std::string file = fs::relative(entry.path(), root).generic_string();
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, local))
                scan.includes.push_back({file, m[1]});
            else if (std::regex_search(line, m, system))
                scan.includes.push_back({file, "<" + m[1].str() + ">"});
        }
    }
    return scan;
}

const fs::path kSource = fs::path(POS_SOURCE_DIR) / "src";

// src/ as read once for every check. A wrong path or a scan that finds nothing would
// let each check pass on nothing, so each also proves it judged what it is about.
const Scan& sources()
{
    // The static makes the scan happen once, on the first call; a missing directory gives an empty
    // Scan, which TheSourcesAreRead catches.
    static const Scan scan = fs::is_directory(kSource) ? scanUnder(kSource) : Scan{};
    return scan;
}

std::set<std::string> modulesOf(const Graph& graph)
{
    std::set<std::string> modules;
    for (const auto& [module, allowed] : graph)
        modules.insert(module);
    return modules;
}

bool isWindowModule(const std::string& module)
{
    // Any module ending in "/ui" counts as windows, just as widgets and app do.
    return module == "widgets" || module == "app" || module.ends_with("/ui");
}

void expectJudgedEach(const std::set<std::string>& modules, const std::set<std::string>& judged)
{
    // Each module must have been judged at least once, so a graph entry that matched no file
    // fails.
    for (const std::string& module : modules)
        EXPECT_TRUE(judged.count(module)) << "nothing of " << module << " was judged in " << kSource;
}

TEST(Layers, TheSourcesAreRead)
{
    ASSERT_TRUE(fs::is_directory(kSource)) << kSource << " is no directory";
    // Requiring at least 100 files makes a wrong root that happens to hold a few files fail as
    // well.
    EXPECT_GE(sources().files, 100u) << "files read under " << kSource;
}

TEST(Layers, EveryFolderIsAModuleOfTheGraph)
{
    const Graph graph = readGraph();
    ASSERT_FALSE(graph.empty()) << "module graph missing: " << POS_MODULE_GRAPH;
    std::set<std::string> judged;
    // Only .cpp files are walked: a folder holding headers alone is not required to build into a
    // library.
    for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp")
            continue;
        const std::string file = fs::relative(entry.path(), kSource).generic_string();
        const std::string module = moduleOf(file);
        if (module == "app")
            continue;
        judged.insert(module);
        EXPECT_TRUE(graph.count(module)) << file << " lies in " << module << ", which builds into no library";
    }
    expectJudgedEach(modulesOf(graph), judged);
}

TEST(Layers, IncludesFollowTheModuleGraph)
{
    const Graph graph = readGraph();
    ASSERT_FALSE(graph.empty());
    std::set<std::string> judged;
    for (const Include& inc : sources().includes) {
        // System includes are skipped, as are includes from app, from folders outside the graph
        // (the previous test reports those), and of targets with no folder.
        if (inc.target.front() == '<')
            continue;
        const std::string from = moduleOf(inc.file);
        const std::string to = moduleOf(inc.target);
        auto allowed = graph.find(from);
        if (from == "app" || allowed == graph.end() || to.empty())
            continue;
        judged.insert(from);
        EXPECT_TRUE(allowed->second.count(to)) << inc.file << " includes " << inc.target << ": " << from
                                               << " may not use " << to;
    }
    expectJudgedEach(modulesOf(graph), judged);
}

// The whole terminal is the register's and the program's: below them an operation takes
// what it uses, so its signature says what it may touch.
TEST(Layers, OnlyTheRegisterAndTheProgramHoldTheWholeTerminal)
{
    std::set<std::string> holders;
    for (const Include& inc : sources().includes) {
        if (inc.target != "config/terminal.h")
            continue;
        const std::string module = moduleOf(inc.file);
        holders.insert(module);
        // config/terminal.h itself counts as a holder under "config" without being required to be
        // one.
        const bool allowed = module == "register" || module == "register/ui" || module == "app"
                          || inc.file == "config/terminal.h";
        EXPECT_TRUE(allowed) << inc.file << " includes config/terminal.h";
    }
    // Each of the three modules allowed to include the header must actually do so, which proves
    // the check found the include at all.
    expectJudgedEach({"register", "register/ui", "app"}, holders);
}

TEST(Layers, LogicIncludesNoQt)
{
    std::set<std::string> logic;
    for (const std::string& module : modulesOf(readGraph()))
        if (!isWindowModule(module))
            logic.insert(module);
    ASSERT_FALSE(logic.empty()) << "module graph missing: " << POS_MODULE_GRAPH;
    std::set<std::string> judged;
    std::size_t windowQtIncludes = 0;
    for (const Include& inc : sources().includes) {
        const std::string module = moduleOf(inc.file);
        // rfind with position 0 is a prefix test, so "<QString>" and "<qtconcurrent...>" both
        // count as Qt.
        const bool qt = inc.target.rfind("<Q", 0) == 0 || inc.target.rfind("<qt", 0) == 0;
        if (isWindowModule(module)) {
            if (qt)
                ++windowQtIncludes;
            continue;
        }
        judged.insert(module);
        EXPECT_FALSE(qt) << inc.file << " is logic and includes " << inc.target;
    }
    expectJudgedEach(logic, judged);
    // At least one Qt include in the windows proves that the prefix test recognises Qt at all, so
    // the logic modules' clean result means something.
    EXPECT_GT(windowQtIncludes, 0u) << "the windows' Qt includes were not recognised as Qt";
}

}  // namespace
