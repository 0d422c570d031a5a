// Hostile input to every reader and command: levels nested a million deep, pipes, devices,
// folders and huge files where a level should be, numbers past their ranges, command-line
// values out of range, and writes that cannot succeed. Each case ends with its expected
// exit code and a clear reason, never with a crash, a hang or more than a stated memory.
//
// DEWDROP_HOSTILE_BINARY=path runs the table against another build (for a comparison),
// and DEWDROP_HOSTILE_TABLE=file writes one line per case: name, exit code, clear error,
// crash, hang, peak memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sanitizer builds of the game need a few hundred megabytes for a whole scene. The peak a
// run reports is that of the game or of this test at the moment it started the game,
// whichever is larger, so the bound holds for the game.
constexpr long kMemoryBoundMb = 1536;
constexpr int kTimeLimitSeconds = 180;

struct Ran {
    int exitCode = -1;
    bool crashed = false, hung = false;
    long peakMb = 0;
    std::string output;
};

// DEWDROP_HOSTILE_SECONDS shortens the limit for a build known to hang.
int TimeLimit() {
    const char* s = std::getenv("DEWDROP_HOSTILE_SECONDS");
    return s && std::atoi(s) > 0 ? std::atoi(s) : kTimeLimitSeconds;
}

std::string Binary() {
    const char* other = std::getenv("DEWDROP_HOSTILE_BINARY");
    return other && *other ? other : DEWDROP_BINARY;
}

// Runs the game with `args` under a time limit, with its own temporary folder.
Ran RunGame(const std::vector<std::string>& args, const fs::path& tmp, const fs::path& log) {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        int null = ::open("/dev/null", O_RDONLY);
        dup2(null, 0);
        setenv("TMPDIR", tmp.c_str(), 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::vector<std::string> all = {"timeout", "-s", "KILL", std::to_string(TimeLimit()),
                                        Binary()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("timeout", argv.data());
        _exit(127);
    }
    Ran r;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.peakMb = usage.ru_maxrss / 1024;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // timeout answers 137 for a run it killed, and 128 + n for a run a signal ended.
    r.hung = r.exitCode == 137 || r.exitCode == 124;
    r.crashed = !r.hung && r.exitCode >= 128;
    std::ifstream in(log);
    r.output.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

struct Case {
    std::string name;
    std::vector<std::string> args;
    int exitCode;        // expected
    std::string reason;  // expected in the output
};

class HostileInput : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dewdrop-hostile-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        tmp = dir / "tmp";
        fs::create_directories(tmp);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static std::string Nest(size_t depth, char open, char close, const std::string& inside) {
        return std::string(depth, open) + inside + std::string(depth, close);
    }
    static std::string XmlNest(int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<a>";
        for (int i = 0; i < depth; ++i)
            s += "</a>";
        return s;
    }
    static std::string Level(const std::string& fields) {
        return "{" + fields + (fields.empty() ? "" : ", ") +
               "\"slots\": [{\"position\": [0, 0], \"generator\": true, \"chip\": "
               "\"SimpleChip\"}]}";
    }

    // Runs every case and checks it; writes the table when asked.
    void RunAll(const std::vector<Case>& cases) {
        std::ofstream table;
        if (const char* t = std::getenv("DEWDROP_HOSTILE_TABLE")) table.open(t, std::ios::app);
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Ran r = RunGame(c.args, tmp, dir / ("log-" + std::to_string(n++)));
            bool clear = r.exitCode == c.exitCode && r.output.find(c.reason) != std::string::npos;
            if (table)
                table << c.name << "\t" << r.exitCode << "\t" << (clear ? "clear" : "NOT CLEAR")
                      << "\t" << (r.crashed ? "CRASH" : "-") << "\t" << (r.hung ? "HANG" : "-")
                      << "\t" << r.peakMb << " MB\n";
            EXPECT_FALSE(r.crashed) << r.output.substr(0, 2000);
            EXPECT_FALSE(r.hung);
            EXPECT_EQ(r.exitCode, c.exitCode) << r.output.substr(0, 2000);
            EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output.substr(0, 2000);
            EXPECT_LT(r.peakMb, kMemoryBoundMb);
            EXPECT_TRUE(fs::is_empty(tmp)) << "a temporary file or folder was left behind";
            for (auto& e : fs::directory_iterator(tmp))
                fs::remove_all(e.path());
        }
    }

    fs::path dir, tmp;
};

// Every reader of a level: check, simulate and shot, on each kind of hostile level.
TEST_F(HostileInput, LevelReadersRefuseWithTheReason) {
    struct Bad {
        std::string name;
        fs::path file;
        std::string reason;
    };
    fs::path fifo = dir / "fifo.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir / "folder.json");
    // Written a block at a time, so the test itself stays small.
    fs::path huge = dir / "huge.json";
    {
        std::ofstream out(huge, std::ios::binary);
        out << "{\"width\": 9, \"height\": 9, \"slots\": [";
        std::string block;
        while (block.size() < (1u << 20))
            block += "{\"position\": [0, 0], \"generator\": true},";
        for (int i = 0; i < 100; ++i)
            out << block;
        out << "{}]}";
    }
    const std::vector<Bad> bad = {
        {"width nested 100,000 deep",
         Write("deep_width.json", "{\"width\": " + Nest(100000, '[', ']', "1") + "}"),
         "nested deeper than 128 levels"},
        {"a list nested a million deep", Write("deep_list.json", std::string(1000000, '[')),
         "nested deeper than 128 levels"},
        {"a pipe", fifo, "not a regular file"},
        {"/dev/zero", "/dev/zero", "not a regular file"},
        {"a folder", dir / "folder.json", "folder"},
        {"100 MB of cells", huge, "is larger than 1 MiB"},
        {"a limit near 2^31", Write("limit.json", Level("\"limit\": 2147483647")),
         "limit: 2147483647 is above 9999"},
        {"a missing file", dir / "missing.json", "no such file"},
    };
    std::vector<Case> cases;
    for (const Bad& b : bad) {
        cases.push_back({"check: " + b.name, {"check", b.file.string()}, 1, b.reason});
        cases.push_back({"simulate: " + b.name,
                         {"simulate", "--level-file", b.file.string(), "--max-seconds", "60"},
                         1,
                         b.reason});
        cases.push_back({"shot: " + b.name,
                         {"shot", "--level-file", b.file.string(), "--out",
                          (dir / "x.png").string(), "--seconds", "0.2"},
                         1,
                         b.reason});
    }
    RunAll(cases);
}

// The content checker on the other kinds of content, and on what it cannot classify.
TEST_F(HostileInput, CheckNamesEveryProblemAndNeverPassesWhatItDidNotCheck) {
    const std::string deep = Nest(200000, '[', ']', "");
    fs::path drafts = dir / "drafts";
    Write("drafts/a.json", "{\"width\": 40}");
    fs::create_directories(dir / "empty");
    fs::path fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    RunAll({
        {"check: project.json nested deep",
         {"check", Write("p/project.json", deep).string()},
         1,
         "nested deeper than 128 levels"},
        {"check: a template nested deep",
         {"check", Write("templates/t.json", "{\"templates\": " + deep + "}").string()},
         1,
         "nested deeper than 128 levels"},
        {"check: a scene nested deep",
         {"check", Write("scenes/s.json", "{\"objects\": " + deep + "}").string()},
         1,
         "nested deeper than 128 levels"},
        {"check: a clip nested deep",
         {"check", Write("clips/c.json", deep).string()},
         1,
         "nested deeper than 128 levels"},
        {"check: a language nested deep",
         {"check", Write("languages/L.xml", "<language>" + XmlNest(300) + "</language>").string()},
         1,
         "nested deeper than 128 levels"},
        {"check: a folder of broken levels not named levels",
         {"check", drafts.string()},
         1,
         "width: 40 is outside 1 to 12"},
        {"check: a folder with nothing to check",
         {"check", (dir / "empty").string()},
         1,
         "holds no file that check knows"},
        {"check: a pipe", {"check", fifo.string()}, 1, "not a regular file or folder"},
        {"check: two colours",
         {"check", Write("c2.json", Level("\"colorCount\": 2")).string()},
         0,
         "may never settle"},
        {"check: a key given twice",
         {"check", Write("dup.json", Level("\"width\": 9, \"width\": 8")).string()},
         0,
         "is given twice"},
    });
}

// Every option has a range; a value outside it is a usage error naming the option.
TEST_F(HostileInput, CommandLineValuesOutsideTheirRangesAreUsageErrors) {
    const std::string png = (dir / "x.png").string();
    RunAll({
        {"play --level 0", {"play", "--level", "0"}, 2, "--level"},
        {"play --level -1", {"play", "--level", "-1"}, 2, "--level"},
        {"play --level 99999", {"play", "--level", "99999"}, 2, "--level"},
        {"play --seed -1", {"play", "--seed", "-1"}, 2, "--seed"},
        {"play --size 4294967297x960", {"play", "--size", "4294967297x960"}, 2, "--size"},
        {"simulate --max-seconds nan",
         {"simulate", "--level", "1", "--max-seconds", "nan"},
         2,
         "--max-seconds"},
        {"simulate --max-seconds -5",
         {"simulate", "--level", "1", "--max-seconds", "-5"},
         2,
         "--max-seconds"},
        {"simulate --runs -1", {"simulate", "--level", "1", "--runs", "-1"}, 2, "--runs"},
        {"simulate --jobs -3", {"simulate", "--level", "1", "--jobs", "-3"}, 2, "--jobs"},
        {"simulate --seed -1", {"simulate", "--level", "1", "--seed", "-1"}, 2, "--seed"},
        {"simulate --level 0", {"simulate", "--level", "0"}, 2, "--level"},
        {"shot --seconds -5",
         {"shot", "--level", "1", "--out", png, "--seconds", "-5"},
         2,
         "--seconds"},
        {"shot --seconds nan",
         {"shot", "--level", "1", "--out", png, "--seconds", "nan"},
         2,
         "--seconds"},
        {"shot --size 0x960",
         {"shot", "--level", "1", "--out", png, "--size", "0x960"},
         2,
         "--size"},
        {"an unknown option", {"simulate", "--frobnicate"}, 2, "frobnicate"},
    });
}

// Writes that fail make the command fail; a shot leaves nothing in the temporary folder.
TEST_F(HostileInput, FailuresAreNeverReportedAsSuccess) {
    RunAll({
        {"shot --out /dev/full",
         {"shot", "--level", "1", "--out", "/dev/full", "--seconds", "0.1"},
         1,
         "cannot write /dev/full"},
        {"shot --out into a missing folder",
         {"shot", "--level", "1", "--out", (dir / "no" / "x.png").string(), "--seconds", "0.1"},
         1,
         "cannot write"},
        {"simulate --trace into a missing folder",
         {"simulate", "--level", "1", "--trace", (dir / "no" / "t.jsonl").string()},
         1,
         "--trace"},
        {"a good shot leaves no temporary folder",
         {"shot", "--level", "1", "--out", (dir / "ok.png").string(), "--seconds", "0.1"},
         0,
         ""},
        {"simulate --jobs 10000 is capped",
         {"simulate", "--level", "1", "--runs", "2", "--jobs", "10000"},
         0,
         "cores; using"},
    });
}

}  // namespace
