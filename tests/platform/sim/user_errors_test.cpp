// Every mistake a user can make with donut-sim, run through the real binary: each must end with one
// message on stderr that names the thing at fault and says what to do, and the documented exit code
// (2 bad usage, 1 a problem on disk), with nothing else printed. A damaged settings file is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/engine/prefs.h"
#include "support/run_sim.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunSim;
using testing_support::SimResult;
using testing_support::Slurp;

// What a row prepares in the scratch folder before the run.
enum class Prep {
  kNone,
  kRegularFile,     // {dir}/afile, a file where a folder is expected
  kRandomPrefs,     // {data}/prefs.db holds random bytes
  kTruncatedPrefs,  // {data}/prefs.db is a real settings file cut short
  kPrefsIsFolder,   // {data}/prefs.db is a folder
  kLogIsFolder,     // {data}/log.txt is a folder
  kNoBuildJson,     // {content} has a scene but no build.json
  kBadBuildJson,    // {content}/build.json is not JSON
  kBadSceneField,   // {content}'s scene has a component field of the wrong shape
  kBadProfile,      // {content}'s default device profile has an unknown key
  kBadScriptJson,   // {dir}/script.json is not JSON
  kBadScriptStep,   // {dir}/script.json has a step with an unknown action
  kFarScriptStep,   // {dir}/script.json has a step at 1e308 s
};

// One row of the table: a command line, what to prepare before it, and what the finished process
// must show. names and advice are fragments looked for anywhere in stderr, so a row pins the thing
// at fault and the remedy without fixing the whole wording.
struct ErrorCase {
  const char* args;  // {dir} the scratch folder, {data} a data folder in it, {content} a tiny content folder
  Prep setup;
  int code;
  const char* names;   // the thing at fault, as the message names it
  const char* advice;  // what the message tells the user to do
  // The defaults let a row leave both counts out. The check row with a broken scene sets both to
  // 1: its finding goes to stdout, and the summary with the advice to stderr.
  int err_lines = 1;   // a content error adds its detail lines
  int out_lines = 0;
};

// Rows do not depend on their order, as the test empties the folder before each. For example, run
// --data {data} --seconds 1000001 starts with nothing prepared, must exit with 2, and its one line
// on stderr must hold both not "1000001" and write it as --seconds 30.
const ErrorCase kCases[] = {
    // The command line.
    {"", Prep::kNone, 2, "no command", "run, balance, balance-merge, prefs, check"},
    {"fly", Prep::kNone, 2, "unknown command \"fly\"", "the commands are"},
    {"run --data {data} --bogus 1", Prep::kNone, 2, "unknown option --bogus for run", "its options are --data"},
    {"check --seed 3", Prep::kNone, 2, "unknown option --seed for check", "its options are --content"},
    {"run --data {data} stray", Prep::kNone, 2, "\"stray\"", "every value follows its option"},
    {"run --data", Prep::kNone, 2, "missing value for --data", "write it as --data DIR"},
    {"run --data {data} --clock", Prep::kNone, 2, "missing value for --clock", "write it as --clock YYYY"},
    {"run --seconds 1", Prep::kNone, 2, "run needs --data DIR", "created when it does not exist"},
    {"prefs", Prep::kNone, 2, "prefs needs --data DIR", "the install's folder"},
    {"run --data ''", Prep::kNone, 2, "--data is empty", "use --data DIR"},
    {"run --data {data} --seed x", Prep::kNone, 2, "--seed takes a whole number, not \"x\"", "write it as --seed 7"},
    {"run --data {data} --seed -3", Prep::kNone, 2, "--seed takes a whole number, not \"-3\"", "write it as --seed 7"},
    {"run --data {data} --seconds -1", Prep::kNone, 2, "--seconds takes a number of seconds from 0 to 1000000, not \"-1\"", "write it as --seconds 30"},
    // Lengths whose frame count would overflow: once read as 0 frames and success.
    {"run --data {data} --seconds 1e300", Prep::kNone, 2, "--seconds takes a number of seconds from 0 to 1000000, not \"1e300\"", "write it as --seconds 30"},
    {"run --data {data} --seconds 1000001", Prep::kNone, 2, "not \"1000001\"", "write it as --seconds 30"},
    {"run --data {data} --dt 1e-300", Prep::kNone, 2, "--dt takes a frame time from 0.0001 to 1 second, not \"1e-300\"", "write it as --dt 0.02"},
    {"balance --players 1 --levels 1 --out {dir}/out --dt 0.00001", Prep::kNone, 2, "--dt takes a frame time from 0.0001", "write it as --dt 0.02"},
    {"run --data {data} --seconds nan", Prep::kNone, 2, "not \"nan\"", "write it as --seconds 30"},
    {"run --data {data} --dt 0", Prep::kNone, 2, "--dt takes a frame time from 0.0001", "write it as --dt 0.02"},
    {"run --data {data} --dt 2", Prep::kNone, 2, "to 1 second, not \"2\"", "write it as --dt 0.02"},
    {"run --data {data} --bot steady --skill 1.5", Prep::kNone, 2, "--skill takes a number from 0 to 1, not \"1.5\"", "write it as --skill 0.7"},
    {"run --data {data} --bot steady --levels many", Prep::kNone, 2, "--levels takes a whole number (at most 100000), not \"many\"", "write it as --levels 3"},
    {"run --data {data} --skill 0.5", Prep::kNone, 2, "--skill needs --bot NAME", "the bot that plays"},
    {"run --data {data} --levels 2", Prep::kNone, 2, "--levels needs --bot NAME", "the bot that plays"},
    {"run --data {data} --clock tomorrow", Prep::kNone, 2, "--clock takes a local date and time", "write it as --clock 2026-12-24T09:30"},
    // Names that do not exist: a bot or remote configuration is bad usage, a profile is missing content.
    {"run --data {data} --bot nobody", Prep::kNone, 2, "unknown bot \"nobody\"", "known bots:"},
    {"run --data {data} --profile nophone", Prep::kNone, 1, "no device profile \"nophone\"", "use --profile NAME"},
    {"run --data {data} --remote nothing", Prep::kNone, 2, "nothing.json", "use --remote NAME"},
    // A name is a name, as for --profile: no climbing out of the content folder.
    {"run --data {data} --remote ../../remote/default", Prep::kNone, 2, "no remote configuration", "use --remote NAME"},
    {"run --data {data} --remote ../profiles/default", Prep::kNone, 2, "no remote configuration", "use --remote NAME"},
    {"run --data {data} --profile ../remote/default", Prep::kNone, 1, "no device profile \"../remote/default\"", "use --profile NAME"},
    // Scripts.
    {"run --data {data} --script {dir}/missing.json", Prep::kNone, 2, "missing.json (no such file)",
     "use --script FILE"},
    {"run --data {data} --script {dir}", Prep::kNone, 2, "--script: cannot read", "use --script FILE"},
    {"run --data {data} --script {dir}/script.json", Prep::kBadScriptJson, 2, "script.json: script is not valid JSON",
     "a script is {\"steps\""},
    {"run --data {data} --script {dir}/script.json", Prep::kBadScriptStep, 2, "step 1: unknown action \"jump\"",
     "the actions are"},
    {"run --data {data} --script {dir}/script.json", Prep::kFarScriptStep, 2,
     "script.json: step 1: \"at\"", "a number of seconds from 0 to 1000000"},
    // The content (found on disk: exit 1).
    {"run --data {data} --content {dir}/nowhere", Prep::kNone, 1, "content folder", "use --content DIR"},
    {"run --data {data} --content {content}", Prep::kNoBuildJson, 1, "build.json", "donut-sim check --content", 2},
    {"run --data {data} --content {content}", Prep::kBadBuildJson, 1, "build.json: not valid JSON",
     "donut-sim check --content", 2},
    {"run --data {data} --content {content}", Prep::kBadSceneField, 1, "scenes/a.json: Track/Gate: BoxCollider.size",
     "to see every problem", 2},
    {"run --data {data} --content {content}", Prep::kBadProfile, 1, "profiles/default.json", "fix ", 1},
    {"check --content {content}", Prep::kBadSceneField, 1, "1 problem in", "fix each", 1, 1},
    {"check --content {dir}/nowhere", Prep::kNone, 1, "content folder", "use --content DIR"},
    // The data folder and its settings.
    {"run --data {dir}/afile/data", Prep::kRegularFile, 1, "cannot create the data folder", "use --data DIR"},
    {"run --data {dir}/afile", Prep::kRegularFile, 1, "cannot create the data folder", "use --data DIR"},
    {"prefs --data {dir}/afile", Prep::kRegularFile, 1, "is not a folder", "use --data DIR"},
    {"prefs --data {dir}/missing", Prep::kNone, 1, "missing does not exist", "use --data DIR"},
    {"run --data {data}", Prep::kLogIsFolder, 1, "log.txt", "use --data DIR"},
    {"run --data {data}", Prep::kPrefsIsFolder, 1, "prefs.db", "move the damaged file away"},
    {"run --data {data}", Prep::kRandomPrefs, 1, "prefs.db", "move the damaged file away"},
    {"prefs --data {data}", Prep::kRandomPrefs, 1, "prefs.db", "move the damaged file away"},
    {"run --data {data}", Prep::kTruncatedPrefs, 1, "prefs.db", "move the damaged file away"},
    {"prefs --data {data}", Prep::kTruncatedPrefs, 1, "prefs.db", "move the damaged file away"},
    {"run --data {data} --seconds 0 --record {dir}/afile/run.json", Prep::kRegularFile, 1, "--record",
     "use --record FILE"},
    // Balance.
    {"balance --players 0 --levels 1 --out {dir}/out", Prep::kNone, 2, "--players takes a whole number above 0", "write it as --players 4"},
    {"balance --players 2 --levels 1 --jobs x --out {dir}/out", Prep::kNone, 2, "--jobs takes a whole number above 0 (at most 100000), not \"x\"", "write it as --jobs 4"},
    {"balance --players 2 --out {dir}/out", Prep::kNone, 2, "balance needs --players N and --levels K", "such as --players 20 --levels 3"},
    {"balance --players 2 --levels 1", Prep::kNone, 2, "--out DIR is required", "the folder for the report"},
    {"balance --players 2 --levels 1 --out {dir}/out --skill-mix 2", Prep::kNone, 2, "--skill-mix",
     "write it as --skill-mix 0.3,0.9"},
    {"balance --players 2 --levels 1 --out {dir}/out --difficulty ''", Prep::kNone, 2, "--difficulty is empty",
     "the difficulty string to try"},
    {"balance --players 2 --levels 1 --out {dir}/out --bot nobody", Prep::kNone, 2, "unknown bot \"nobody\"",
     "known bots:"},
    {"balance --players 2 --levels 1 --out {dir}/out --profile nophone", Prep::kNone, 1,
     "no device profile \"nophone\"", "use --profile NAME"},
    {"balance --players 2 --levels 1 --out {dir}/out --content {dir}/nowhere", Prep::kNone, 1, "content folder",
     "use --content DIR"},
    {"balance --players 1 --levels 1 --out {dir}/afile/out", Prep::kRegularFile, 1, "--out", "use --out DIR"},
};

// Counts newlines, so a last line without one is not counted: a one-line message must end with a
// newline to give 1.
size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// Replaces every placeholder in a row's command line. The braces belong to the name, so the data
// in --data is left alone. With {dir} as /tmp/x, {dir}/afile becomes /tmp/x/afile.
std::string Expand(std::string args, const std::map<std::string, std::string>& vars) {
  // The search goes on behind the inserted value, at + value.size(), so a value that held its own
  // placeholder would not be expanded again and again. A name must not be empty, as find would
  // then match without end.
  for (const auto& [name, value] : vars)
    for (size_t at = args.find(name); at != std::string::npos; at = args.find(name, at + value.size()))
      args.replace(at, name.size(), value);
  return args;
}

// Data and Content are paths inside dir_ that exist only once Prepare or a run creates them.
// Prepare builds the faulty state, and the test then launches donut-sim on it with the same paths
// filled in by Expand.
class UserErrors : public ::testing::Test {
 protected:
  fs::path Data() const { return dir_.Path() / "data"; }
  fs::path Content() const { return dir_.Path() / "content"; }

  // A failed assertion in here returns from Prepare alone; the calling test goes on with the row.
  // The switch has no default, so a compiler that checks enum switches can point out a Prep
  // without a case.
  void Prepare(Prep setup) const {
    const std::string scene = R"({"objects": [{"name": "Track"}]})";
    switch (setup) {
      case Prep::kNone: break;
      case Prep::kRegularFile: dir_.Write("afile", "not a folder\n"); break;
      case Prep::kRandomPrefs: {
        std::string bytes(4096, '\0');
        // Computed instead of drawn from a random source, so a failure repeats with the same
        // bytes. The cast keeps the low eight bits: byte 0 is 0, and byte 1 is 2654435761 >> 13 =
        // 324027, which leaves 187.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        dir_.Write("data/prefs.db", bytes);
        break;
      }
      case Prep::kTruncatedPrefs: {
        {
          // This scope closes the store before its file is read and cut. The error text is not
          // wanted, hence nullptr; the assertion on the next line catches a failed open.
          auto prefs = engine::Prefs::Open(Data() / "prefs.db", nullptr);
          ASSERT_TRUE(prefs);
          // 200 values of 64 characters are 12800 bytes before keys and overhead, enough to take
          // the file past the 8192 bytes asserted below.
          for (int i = 0; i < 200; ++i) prefs->SetString("Key" + std::to_string(i), std::string(64, 'x'));
          prefs->Save();
        }
        const std::string whole = Slurp(Data() / "prefs.db");
        // Guards the setup: if the data had not reached the main file, the cut would not remove
        // much of it. Above 8192 bytes, the third that is kept is at least 2731 bytes, so the file
        // keeps its beginning and loses the rest.
        ASSERT_GT(whole.size(), 8192u);
        // These are SQLite's write-ahead log and its shared-memory index. A log left behind could
        // supply pages that the cut removed. remove just returns false when a file is not there.
        for (const char* side : {"prefs.db-wal", "prefs.db-shm"}) fs::remove(Data() / side);
        dir_.Write("data/prefs.db", whole.substr(0, whole.size() / 3));
        break;
      }
      case Prep::kPrefsIsFolder: fs::create_directories(Data() / "prefs.db"); break;
      case Prep::kLogIsFolder: fs::create_directories(Data() / "log.txt"); break;
      case Prep::kNoBuildJson: dir_.Write("content/scenes/a.json", scene); break;
      case Prep::kBadBuildJson: dir_.Write("content/build.json", R"({"scenes": [)"); break;
      case Prep::kBadSceneField:
        // build.json is in order here, so loading gets as far as the scene, whose size has two
        // numbers; the expected place Track/Gate comes from the nested names.
        dir_.Write("content/build.json", R"({"scenes": ["scenes/a.json"]})");
        dir_.Write("content/scenes/a.json", R"({"objects": [{"name": "Track", "children": [{"name": "Gate",
            "components": [{"type": "BoxCollider", "size": [1, 1]}]}]}]})");
        break;
      case Prep::kBadProfile:
        dir_.Write("content/build.json", R"({"scenes": ["scenes/a.json"]})");
        dir_.Write("content/scenes/a.json", scene);
        dir_.Write("content/profiles/default.json", R"({"device": {"wheels": 4}})");
        break;
      case Prep::kBadScriptJson: dir_.Write("script.json", R"({"steps": [{"at": 1,)"); break;
      case Prep::kBadScriptStep:
        // The first step is valid and the second is not, which fixes how steps are counted: the
        // expected message says step 1, so the count starts at 0.
        dir_.Write("script.json", R"({"steps": [{"at": 0, "key": "escape"}, {"at": 1, "jump": true}]})");
        break;
      case Prep::kFarScriptStep:
        // 1e308 is still a finite double, so it has to be refused by its range. Turned into frames
        // at 60 a second it would be 6e309, past the largest double of about 1.8e308.
        dir_.Write("script.json", R"({"steps": [{"at": 0, "key": "escape"}, {"at": 1e308, "key": "escape"}]})");
        break;
    }
  }

  testing_support::TempDir dir_;
};

TEST_F(UserErrors, EachGivesOneMessageWithAdviceAndItsExitCode) {
  for (const ErrorCase& c : kCases) {
    SCOPED_TRACE(std::string("donut-sim ") + c.args);
    testing_support::TempDir scratch;
    std::error_code ec;
    // The fixture lives for the whole test, not for one row, so what the last row left has to go
    // before Prepare runs; otherwise a damaged prefs.db would stop the rows after it. The error
    // code keeps a failed removal from throwing.
    for (const auto& entry : fs::directory_iterator(dir_.Path())) fs::remove_all(entry.path(), ec);
    Prepare(c.setup);
    const fs::path prefs = Data() / "prefs.db";
    // False when prefs.db is a folder, as kPrefsIsFolder makes it, since that has no bytes to
    // compare. The file has to be read before the launch, or one that donut-sim changed would be
    // compared with itself.
    const bool had_prefs = fs::is_regular_file(prefs);
    const std::string prefs_before = had_prefs ? Slurp(prefs) : "";

    const std::string args = Expand(c.args, {{"{dir}", dir_.Path().string()},
                                             {"{data}", Data().string()},
                                             {"{content}", Content().string()}});
    const SimResult r = RunSim(args, scratch.Path());

    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find("donut-sim: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.names), std::string::npos) << "the message names the thing: " << r.err;
    EXPECT_NE(r.err.find(c.advice), std::string::npos) << "the message says what to do: " << r.err;
    EXPECT_EQ(Lines(r.err), static_cast<size_t>(c.err_lines)) << r.err;
    EXPECT_EQ(Lines(r.out), static_cast<size_t>(c.out_lines)) << r.out;
    // The GNU C++ runtime prints this when an exception leaves the program uncaught, so a crash is
    // told apart from a proper message.
    EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << r.err;
    if (had_prefs) {
      EXPECT_EQ(Slurp(prefs), prefs_before) << "a refused settings file is left as it was";
    }
  }
}

// Mistakes found before anything runs leave no install behind.
TEST_F(UserErrors, BadInputCreatesNoDataFolder) {
  for (const char* args : {"--seed x", "--profile nophone", "--remote nothing", "--bot nobody",
                           "--script /nonexistent/script.json", "--content /nonexistent/content"}) {
    testing_support::TempDir scratch;
    const SimResult r = RunSim("run --data " + Data().string() + " " + args, scratch.Path());
    // Not a fixed code, because the list mixes both kinds: in the table above --seed x exits with
    // 2 and --profile nophone with 1.
    EXPECT_NE(r.code, 0) << args;
    EXPECT_FALSE(fs::exists(Data())) << args << ": " << r.err;
  }
}

TEST_F(UserErrors, HelpDocumentsTheExitCodes) {
  // The last entry leaves out --levels and --out, which balance otherwise demands, so help has to
  // be answered before the required options are checked.
  for (const char* args : {"--help", "run --help", "balance --players 3 --help"}) {
    const SimResult r = RunSim(args, dir_.Path());
    EXPECT_EQ(r.code, 0) << args;
    EXPECT_TRUE(r.err.empty()) << args << ": " << r.err;
    // The spaces are part of the search: a bare 1 could match a digit elsewhere in the help, while
    // the padded form matches the column of the list.
    for (const char* line : {"exit codes:", "  1  ", "  2  bad usage"})
      EXPECT_NE(r.out.find(line), std::string::npos) << args << ": " << line;
  }
}

}  // namespace
