// `dewdrop check` run as a program: its exit code and what it prints.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

namespace {

// Drives the built binary through a shell and matches its text by substring, so wording around the
// expected parts may change freely. Check starts the process and returns its merged output with a
// decoded exit code, while Fixture builds paths into the level fixtures. The tests then go from no
// argument at all to single files, whole folders and a path that does not exist.
struct CheckRun {
    int exitCode;
    std::string output;
};

CheckRun Check(const std::string& arguments) {
    // popen in "r" mode captures standard output alone, so 2>&1 is what brings error text into the
    // checked output.
    std::string command = std::string(DEWDROP_BINARY) + " check " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    // No test expects -1, so a process that could not start fails the exit code check.
    if (!pipe) return {-1, ""};
    std::string output;
    std::array<char, 512> buffer;
    // fgets takes at most 511 characters a call; a longer line comes in pieces that the appends
    // join again.
    while (fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    int status = pclose(pipe);
    // pclose returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256,
    // which WEXITSTATUS turns back into 1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string Fixture(const char* name) {
    return std::string(DEWDROP_SOURCE_DIR) + "/tests/fixtures/levels/" + name;
}

}  // namespace

TEST(CheckCommand, ShippedContentIsClean) {
    CheckRun run = Check("");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(": 0 errors"), std::string::npos) << run.output;
}

TEST(CheckCommand, ExitCodeTellsErrorsFromWarnings) {
    struct Case {
        const char* file;
        int exitCode;
        const char* printed;
    };
    // The middle case draws the line: a warning is printed and counted, yet the exit code stays 0.
    const Case cases[] = {
        {"good_small.json", 0, "checked 1 file: 0 errors, 0 warnings"},
        {"duplicate_cell.json", 0, "checked 1 file: 0 errors, 1 warning"},
        {"teleport_nowhere.json", 1,
         "teleport_nowhere.json: slots[2].teleport: [4, 9] is not a cell of this level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CheckRun run = Check(Fixture(c.file));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.printed), std::string::npos) << run.output;
    }
}

TEST(CheckCommand, TheProjectFileIsCheckedSectionBySection) {
    CheckRun run = Check(std::string(DEWDROP_SOURCE_DIR) + "/tests/fixtures/project/project.json");
    EXPECT_EQ(run.exitCode, 1);
    // All three parts must come from one run, so a problem in one section must not end the check
    // of the others.
    for (const char* part : {"project.json: sortingLayers[2]: \"Chips\" is listed twice",
                             "project.json: parameters.lifes_limit: 0 must be at least 1",
                             "project.json: chipInfo: unknown section"})
        EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << run.output;
}

TEST(CheckCommand, AFolderIsCheckedFileByFileAndAMissingPathIsAnError) {
    CheckRun folder = Check(std::string(DEWDROP_SOURCE_DIR) + "/tests/fixtures/levels");
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_NE(folder.output.find("width_too_big.json: width: 13 is outside 1 to 12"),
              std::string::npos);
    EXPECT_NE(folder.output.find("unknown_key.json: widht: unknown key"), std::string::npos);

    CheckRun missing = Check("/no/such/level.json");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("/no/such/level.json: no such file or folder"),
              std::string::npos);
}

TEST(CheckCommand, TemplatesAreCheckedAcrossTheFilesOfTheirFolderAndForDanglingNames) {
    CheckRun run = Check(std::string(DEWDROP_SOURCE_DIR) + "/tests/fixtures/templates");
    EXPECT_EQ(run.exitCode, 1);
    // The 'Y' text stops after "in", leaving the path of the other file unpinned.
    for (const char* part :
         {"a.json: templates[0].components[0].type: unknown component type 'Nope'",
          "b.json: components[0].bogus: unknown field of ContentAssistant",
          "b.json: name: template 'Y' is already defined in",
          "c.json: components[0].sprite: no sprite named 'no_such_sprite'"})
        EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << run.output;
}
