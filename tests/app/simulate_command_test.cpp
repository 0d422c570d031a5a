// `dewdrop simulate` run as a program: what it refuses, and output that repeats itself.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Ran {
    // -1 when the pipe could not be opened or the program did not exit normally, as when a signal
    // ended it.
    int exitCode;
    std::string out;
};

// Standard error goes to `errFile` when one is named, otherwise together with the output.
Ran Simulate(const std::string& arguments, const std::string& errFile = "") {
    // A shell splits this string, so a path in `arguments` or `errFile` must hold no spaces.
    std::string command = std::string(DEWDROP_BINARY) + " simulate " + arguments +
                          (errFile.empty() ? " 2>&1" : " 2>" + errFile);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string out;
    std::array<char, 4096> buffer;
    size_t n;
    // Drains the pipe to its end before pclose waits; a program with much to print would otherwise
    // block on a full pipe.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string Fixture(const char* name) {
    return std::string(DEWDROP_SOURCE_DIR) + "/tests/fixtures/levels/" + name;
}

// Binary mode keeps the bytes as written for the comparison; a file that cannot be opened reads as
// empty text.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SimulateCommand, RefusesWhatItCannotPlay) {
    struct Case {
        std::string arguments;
        std::string printed;
    };
    const Case cases[] = {
        {"", "name a level: --level N, --level-file FILE or --all"},
        {"--level 999", "there is no level 999"},
        {"--level-file " + Fixture("teleport_nowhere.json"),
         "slots[2].teleport: [4, 9] is not a cell of this level"},
        {"--level 1 --runs 0", "--runs"},
        {"--level 1 --bot clever", "--bot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Ran run = Simulate(c.arguments);
        // An abnormal end gives -1 and passes this check too, so the printed reason below is what
        // proves a refusal.
        EXPECT_NE(run.exitCode, 0) << run.out;
        EXPECT_NE(run.out.find(c.printed), std::string::npos) << run.out;
    }
}

// Two runs of one command print the same JSON and write the same trace, whatever --jobs.
TEST(SimulateCommand, RepeatsItsJsonAndTraceByteForByte) {
    auto dir = std::filesystem::temp_directory_path() / ("dewdrop-sim-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string level =
        "--level-file " + Fixture("sim_win.json") + " --runs 3 --seed 5 --json --max-seconds 60";
    // Standard error goes to its own file, so `out` holds standard output alone and can be
    // compared whole.
    Ran one =
        Simulate(level + " --jobs 1 --trace " + (dir / "a.jsonl").string(), (dir / "err").string());
    // Just --jobs and the trace path differ from the first command; with four jobs for three runs,
    // the order in which runs finish must not show in the output.
    Ran four =
        Simulate(level + " --jobs 4 --trace " + (dir / "b.jsonl").string(), (dir / "err").string());
    EXPECT_EQ(one.exitCode, four.exitCode);
    // Keeps two equally empty or failed outputs from passing as a repeat.
    EXPECT_NE(one.out.find("\"runs\": 3"), std::string::npos) << one.out;
    EXPECT_EQ(one.out, four.out);
    EXPECT_EQ(ReadFile(dir / "a.jsonl"), ReadFile(dir / "b.jsonl"));
    std::filesystem::remove_all(dir);
}

}  // namespace
