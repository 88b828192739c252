// The built program, run as a user runs it: exit status, standard output and
// error, and the files it leaves.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ConsoleOcean.h"
#include "ConsoleSettings.h"
#include "MapReader.h"
#include "MemoryLimit.h"
#include "OceanCore.h"
#include "TempFolder.h"
#include "UsagePrinter.h"

namespace fs = std::filesystem;

namespace
{
// What a finished run left, apart from its files. A signal is stored as a negative number so that
// a killed run cannot be taken for one that exited: SIGKILL gives -9, exit(1) gives 1.
struct RunResult
{
    int status = -1; // exit status, or minus the signal
    std::string out;
    std::string err;
    std::vector<std::string> lines; // log lines without "[Kelvane Log] HH:MM:SS.mmm "
};

// One resource limit for a run; none by default.
struct ResourceLimit
{
    // A negative value means that no limit is set; `start` tests for it.
    int resource = -1;
    rlim_t bytes = RLIM_INFINITY;
};

// Opened as binary so that maps can be compared byte for byte. A file that cannot be opened gives
// an empty string and no error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A seccomp filter under which chmod, fchmod and fchmodat fail with EPERM and
// every other call runs: a file system that lets files be made but refuses to
// change their mode (FAT without "quiet", some shares, FUSE mounts). Built
// before a fork, installed in the child.
class ChmodRefusal
{
public:
    ChmodRefusal()
    {
        const uint32_t refused[] = {
#ifdef __NR_chmod
            __NR_chmod,
#endif
#ifdef __NR_fchmod
            __NR_fchmod,
#endif
#ifdef __NR_fchmodat
            __NR_fchmodat,
#endif
            452, // fchmodat2, newer than these headers
        };
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)));
        for (const uint32_t call : refused)
        {
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
            program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)));
        }
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    }

    // Async-signal-safe: two system calls.
    bool install() const
    {
        struct sock_fprog filter = {static_cast<unsigned short>(program.size()),
                                    const_cast<struct sock_filter*>(program.data())};
        return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
    }

private:
    std::vector<struct sock_filter> program;
};

class KelvaneRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With an empty path the work folder would be "/work" at the root of the file system, and
        // some tests delete that folder with its contents.
        ASSERT_FALSE(temp.path().empty());
        root = temp.path();
        work = root + "/work";
        fs::create_directories(work);
    }

    // Starts Kelvane in the work folder with a fixed OpenMP team, the same on
    // every machine; a limit stands in for a full disk (RLIMIT_FSIZE, as
    // "ulimit -f" sets it) or a machine short of memory (RLIMIT_AS, RLIMIT_DATA).
    // Signals start as a shell leaves them: default, or SIGINT, SIGTERM and
    // SIGHUP ignored, as for a script's background job under nohup. Bit d of
    // closedDescriptors starts the run with standard descriptor d closed (2>&-);
    // an unprivileged run started by root runs as nobody, for whom folder
    // rights hold (the child exits with 125 when that user cannot be taken).
    // Bit d of brokenPipes (1 or 2) gives standard descriptor d a pipe whose
    // reader is gone, as of "| head" once head has quit; chmodRefused makes
    // every chmod fail with EPERM, as on a share that refuses it.
    pid_t start(const std::vector<std::string>& arguments, ResourceLimit limit = {},
                bool interruptionsIgnored = false, unsigned closedDescriptors = 0, bool unprivileged = false)
    {
        const std::string outPath = root + "/stdout", errPath = root + "/stderr";
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(KELVANE_EXECUTABLE));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // A fixed team (two threads unless a test asks for more) keeps the address space of the thread stacks
        // small and alike on every machine.
        std::vector<std::string> environment = {"OMP_NUM_THREADS=" + std::to_string(threads)};
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        for (char** variable = environ; *variable; ++variable)
            if (std::strncmp(*variable, "OMP_NUM_THREADS=", 16) != 0)
                environment.push_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        const ChmodRefusal refusal;
        pid_t child = fork();
        if (child == 0)
        {
            // Only async-signal-safe calls between fork and exec.
            int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (out < 0 || err < 0 || chdir(work.c_str()) != 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
                _exit(126);
            for (int descriptor = 0; descriptor <= 2; ++descriptor)
                if (closedDescriptors & (1u << descriptor))
                    close(descriptor);
            for (int descriptor = 1; descriptor <= 2; ++descriptor)
            {
                int ends[2];
                if ((brokenPipes & (1u << descriptor)) &&
                    (pipe(ends) != 0 || close(ends[0]) != 0 || dup2(ends[1], descriptor) < 0 || close(ends[1]) != 0))
                    _exit(126);
            }
            signal(SIGPIPE, SIG_DFL);
            if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(125);
            signal(SIGXFSZ, SIG_DFL);
            signal(SIGINT, interruptionsIgnored ? SIG_IGN : SIG_DFL);
            signal(SIGTERM, interruptionsIgnored ? SIG_IGN : SIG_DFL);
            signal(SIGHUP, interruptionsIgnored ? SIG_IGN : SIG_DFL);
            if (limit.resource >= 0)
            {
                struct rlimit bytes = {limit.bytes, limit.bytes};
                setrlimit(limit.resource, &bytes);
            }
            for (const ResourceLimit& extra : extraLimits)
            {
                struct rlimit bytes = {extra.bytes, extra.bytes};
                if (setrlimit(extra.resource, &bytes) != 0)
                    _exit(123);
            }
            if (chmodRefused && !refusal.install())
                _exit(124);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        return child;
    }

    // Waits for a started run and collects what it left.
    RunResult finish(pid_t child)
    {
        RunResult result;
        int status = 0;
        // Waits without a time limit until the run has ended; the output files are read only after
        // that, when they are complete.
        EXPECT_EQ(waitpid(child, &status, 0), child);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        result.out = readFile(root + "/stdout");
        result.err = readFile(root + "/stderr");
        std::istringstream lines(result.err);
        std::string line;
        // A line must match as a whole to lose its head; the others are marked with "| ", so an
        // empty line becomes "| " and the engine's own text cannot be mistaken for a log message.
        // The seconds may go up to 69 in the pattern, which leaves room for a leap second.
        const std::regex head("\\[Kelvane Log\\] [0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9]{3} (.*)");
        std::smatch match;
        while (std::getline(lines, line))
            result.lines.push_back(std::regex_match(line, match, head) ? match[1].str() : "| " + line);
        return result;
    }

    RunResult run(const std::vector<std::string>& arguments, ResourceLimit limit = {})
    {
        return finish(start(arguments, limit));
    }

    // Waits, up to two minutes, until a started run is writing a partial map
    // (a ".kelvane-" file with data in it); false when none appeared.
    bool waitForPartialMap() const
    {
        for (int wait = 0; wait < 120000; ++wait)
        {
            for (const fs::directory_entry& entry : fs::directory_iterator(work))
            {
                // The partial file may go at any moment: then it is not being written.
                std::error_code gone;
                // This form reports a vanished file through `gone` and does not throw. The size is
                // then the largest possible value, so testing for more than 0 alone would count
                // the vanished file as being written.
                const std::uintmax_t size = fs::file_size(entry.path(), gone);
                if (entry.path().filename().string().rfind(".kelvane-", 0) == 0 && !gone && size > 0)
                    return true;
            }
            usleep(1000);
        }
        return false;
    }

    // Stops a started run while it has a partial map (a ".kelvane-" file): waits
    // for one, stops the run and, when the map was finished in the meantime,
    // lets it go on to the next. False when the run ended or made no partial map.
    bool stopWhileWriting(pid_t child) const
    {
        while (waitForPartialMap())
        {
            int status = 0;
            if (kill(child, SIGSTOP) != 0 || waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status))
                return false;
            if (!partialMaps().empty())
                return true;
            kill(child, SIGCONT);
        }
        return false;
    }

    std::vector<std::string> partialMaps() const
    {
        std::vector<std::string> names;
        for (const std::string& name : filesLeft())
            if (name.rfind(".kelvane-", 0) == 0)
                names.push_back(name);
        return names;
    }

    std::vector<std::string> filesLeft(const std::string& folder = "") const
    {
        return kelvanetest::filesBelow(work, folder);
    }

    const kelvanetest::TempFolder temp{"kelvane-run"};
    int threads = 2; // the OpenMP team of a run
    std::vector<std::string> extraEnvironment; // set for the run beside OMP_NUM_THREADS
    std::vector<ResourceLimit> extraLimits;    // set for the run beside its limit (the child exits with 123 if not)
    unsigned brokenPipes = 0;
    bool chmodRefused = false;
    std::string root;
    std::string work;
};

// Built with the printer and the option table of the program, so the tests compare where and when
// the text is printed, not its wording.
std::string usageText()
{
    std::ostringstream out;
    option::printOptionUsage(out, OptionTable, 80, 50, 75);
    return out.str();
}

// Lines that match a pattern, in order.
std::vector<std::string> matching(const RunResult& run, const std::string& pattern)
{
    std::vector<std::string> found;
    // The pattern has to cover the whole line, which is why the callers end open ones with ".*".
    // Plain messages can be used as patterns too, though an unescaped dot in them also matches
    // other characters.
    const std::regex re(pattern);
    for (const std::string& line : run.lines)
        if (std::regex_match(line, re))
            found.push_back(line);
    return found;
}

// A signal for the run's main thread alone, so that signals sent to a stopped run
// are handled in a known order: Linux delivers the lowest-numbered pending
// standard signal first.
void signalMainThread(pid_t child, int signal)
{
    syscall(SYS_tgkill, child, child, signal);
}

std::string signalName(int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "?";
}

// The first grid point whose map pixel (column i, row j) differs bit for bit
// from the engine's channels, or an empty text when the map holds the grid.
std::string differenceFromGrid(const MapImage& image, const OceanCore& ocean)
{
    const int n = ocean.resolution();
    if (image.width != n || image.height != n)
        return "size " + std::to_string(image.width) + " against " + std::to_string(n);
    const int32_t channels[4] = {OceanChannel::displacementX, OceanChannel::height, OceanChannel::displacementZ,
                                 OceanChannel::foam};
    const std::vector<float>* planes[4] = {&image.r, &image.g, &image.b, &image.a};
    std::vector<float> grid(size_t(n) * size_t(n));
    for (int c = 0; c < 4; ++c)
    {
        ocean.copyChannel(grid.data(), channels[c]);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
            {
                const float pixel = image.at(*planes[c], i, j);
                const float point = grid[size_t(i) * size_t(n) + size_t(j)];
                if (std::memcmp(&pixel, &point, sizeof pixel) != 0)
                    return "channel " + std::to_string(c) + " at (" + std::to_string(i) + ", " + std::to_string(j) +
                           "): " + std::to_string(pixel) + " in the map, " + std::to_string(point) + " in the engine";
            }
    }
    return "";
}

using Lines = std::vector<std::string>;
// The measured time differs from run to run, so only its form with two decimals is fixed.
const char* const timeLine = "INFO: Time to create ocean grid: [0-9]+\\.[0-9]{2} seconds";
} // namespace

TEST_F(KelvaneRun, WithoutArgumentsPrintsUsageAndFails)
{
    RunResult r = run({});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, usageText());
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(filesLeft().empty());
}

TEST_F(KelvaneRun, OneFrameAtTheDefaults)
{
    // The default folder is /tmp, so the tests name "." to get the maps into the work folder.
    RunResult r = run({"--outputfolder=."});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // Asserted because the lines are then read by index.
    ASSERT_EQ(r.lines.size(), 4u) << r.err;
    EXPECT_EQ(r.lines[0], "INFO: Starting ocean evaluation for 64x64");
    EXPECT_EQ(r.lines[1], "INFO: Evaluating for time 0.000 seconds and frame 1");
    EXPECT_TRUE(std::regex_match(r.lines[2], std::regex(timeLine))) << r.lines[2];
    EXPECT_EQ(r.lines[3], "INFO: OpenEXR image location: ./KelvaneData.0001.exr");
    // The first line must show 0 or 1 milliseconds, which a wall clock would do only by chance:
    // the count has to begin at about the first message.
    EXPECT_TRUE(std::regex_search(r.err, std::regex("^\\[Kelvane Log\\] ..:..:..\\.00[01] INFO"))) << r.err;
    EXPECT_EQ(filesLeft(), Lines{"KelvaneData.0001.exr"});
    MapImage image = readMap(work + "/KelvaneData.0001.exr");
    EXPECT_TRUE(hasMapHeader(image, 64, 64));
}

TEST_F(KelvaneRun, MapsHoldTheEnginesGridTransposed)
{
    RunResult r = run({"--resolution=16", "--seed=7", "--startframe=2", "--endframe=3", "--fps=4", "--postfix=calm",
                 "--outputfolder=."});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(filesLeft(), (Lines{"KelvaneData_calm.0002.exr", "KelvaneData_calm.0003.exr"}));
    EXPECT_EQ(matching(r, "INFO: Evaluating.*"),
              (Lines{"INFO: Evaluating for time 0.000 seconds and frame 2",
                     "INFO: Evaluating for time 0.250 seconds and frame 3"}));

    // The same settings as the program's frame 3: time 1 * (1 / fps).
    ConsoleSettings settings;
    setDefaultSettings(settings);
    settings.resolution = 16;
    settings.seed = 7;
    OceanCore ocean;
    updateOcean(ocean, settings, 1.0f * (1.0f / 4.0f));
    ASSERT_TRUE(ocean.hasDisplacement());
    const MapImage image = readMap(work + "/KelvaneData_calm.0003.exr");
    ASSERT_TRUE(hasMapHeader(image, 16, 16));
    EXPECT_EQ(differenceFromGrid(image, ocean), "");
}

TEST_F(KelvaneRun, MapIsTheEngineFedTheSettingsAsTheyAre)
{
    // Every setting differs from its default and from the others, so that one
    // fed to the wrong input, or a constant input changed, shows in the map.
    RunResult r = run({"--resolution=32", "--seed=7", "--oceanscale=150", "--oceandepth=40", "--surfacetension=0.25",
                       "--velocity=12", "--smooth=0.5", "--winddir=30", "--windalign=4", "--reflectedwaves=0.6",
                       "--speed=2", "--waveheight=3", "--wavechop=5", "--startframe=4", "--endframe=6", "--fps=8",
                       "--outputfolder=."});
    ASSERT_EQ(r.status, 0) << r.err;

    // Frame 6 is at time 2 / 8 s; the inputs written out, not taken from the console's own code.
    OceanCore ocean;
    ocean.update(/*resolutionExponent*/ 1, /*seed*/ 7, /*oceanScale*/ 150.0f, /*oceanDepth*/ 40.0f,
                 /*surfaceTension*/ 0.25f, /*velocity*/ 12.0f, /*cutoff*/ 0.5f, /*windDir*/ 30.0f, /*windAlign*/ 4,
                 /*damp*/ 0.6f, /*waveSpeed*/ 2.0f, /*waveHeight*/ 3.0f, /*chopAmount*/ 5.0f, /*time*/ 0.25f,
                 /*repeatTime*/ 100000.0f, /*doFoam*/ true, /*spareFlag*/ false);
    ASSERT_EQ(ocean.resolution(), 32);
    ASSERT_TRUE(ocean.hasDisplacement());
    EXPECT_EQ(differenceFromGrid(readMap(work + "/KelvaneData.0006.exr"), ocean), "");
}

TEST_F(KelvaneRun, FrameTimeIsTheOffsetTimesTheStoredReciprocal)
{
    // Five frames after the start at 24 fps: the product and the quotient differ in single precision.
    const float product = 5.0f * (1.0f / 24.0f);
    const float quotient = 5.0f / 24.0f;
    ASSERT_NE(product, quotient);

    RunResult r = run({"--resolution=16", "--startframe=2", "--endframe=7", "--outputfolder=."});
    ASSERT_EQ(r.status, 0) << r.err;
    const MapImage image = readMap(work + "/KelvaneData.0007.exr");
    ConsoleSettings settings;
    setDefaultSettings(settings);
    settings.resolution = 16;
    OceanCore ocean;
    updateOcean(ocean, settings, quotient);
    ASSERT_NE(differenceFromGrid(image, ocean), "") << "the ocean must tell the two times apart";
    updateOcean(ocean, settings, product);
    EXPECT_EQ(differenceFromGrid(image, ocean), "");
}

TEST_F(KelvaneRun, DebugLevelLogsEveryStepOfAFrame)
{
    // Level 1 comes first so that the options after it are echoed too.
    RunResult r = run({"--loglevel=1", "--resolution=16", "--outputfolder=."});
    ASSERT_EQ(r.status, 0) << r.err;
    Lines heads = matching(r, "(ERROR|WARNING|INFO|DEBUG): .*");
    // Asserted because entries 5 and 6 are used by index below.
    ASSERT_EQ(heads.size(), 10u) << r.err;
    EXPECT_TRUE(std::regex_match(heads[6], std::regex(timeLine))) << heads[6];
    // The form of the time has just been checked; a fixed word in its place lets the rest be
    // compared as one list, order included.
    heads[6] = "time";
    EXPECT_EQ(heads, (Lines{"DEBUG: logging DEBUG and INFO messages with log level set to 1",
                            "DEBUG: --resolution with argument '16'", "DEBUG: --outputfolder with argument '.'",
                            "INFO: Starting ocean evaluation for 16x16",
                            "INFO: Evaluating for time 0.000 seconds and frame 1", "DEBUG: Logging Ocean Core messages",
                            "time", "DEBUG: Written OpenEXR object-space vector-displacement map",
                            "INFO: OpenEXR image location: ./KelvaneData.0001.exr",
                            "DEBUG: OpenEXR RGB contains position, Alpha contains raw foam/spray emission data"}));
    // Echo lines end with their own line break, so an empty line follows each.
    EXPECT_EQ(r.lines.at(1), "| ");
    // The engine's status text follows its own head line.
    const auto at = std::find(r.lines.begin(), r.lines.end(), heads[5]);
    // `at` is valid because heads[5] was taken from these same lines. The check makes sure that a
    // line follows before at[1] is read.
    ASSERT_NE(at + 1, r.lines.end());
    EXPECT_EQ(at[1].rfind("| [Kelvane Core] ", 0), 0u) << at[1];
}

TEST_F(KelvaneRun, StatusTextStaysHiddenAtInfo)
{
    RunResult r = run({"--resolution=16", "--outputfolder=."});
    ASSERT_EQ(r.status, 0) << r.err;
    // Searches the raw text, because the engine's lines have no log head and `matching` for log
    // levels would miss them.
    EXPECT_EQ(r.err.find("Kelvane Core"), std::string::npos);
    EXPECT_EQ(r.err.find("DEBUG"), std::string::npos);
}

TEST_F(KelvaneRun, FrameRanges)
{
    struct Case
    {
        Lines arguments;
        Lines files;
        Lines times;
    };
    // An end before the start is an empty range, which succeeds without a map. The largest 32-bit
    // frame number must end the loop and not wrap around to a negative one. With -24 frames per
    // second time runs backwards: the second frame is at 1 * (-1 / 24), printed as -0.042.
    const Case cases[] = {
        {{"--startframe=5", "--endframe=4"}, {}, {}},
        {{"--startframe=-5", "--endframe=-5"}, {"KelvaneData.000-5.exr"}, {"0.000"}},
        {{"--startframe=2147483647", "--endframe=2147483647"}, {"KelvaneData.2147483647.exr"}, {"0.000"}},
        {{"--startframe=999", "--endframe=1000", "--fps=-24"},
         {"KelvaneData.0999.exr", "KelvaneData.1000.exr"},
         {"-0.000", "-0.042"}}, // 0 times the negative reciprocal
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments[0]);
        // The work folder is emptied for each case, or the maps of the earlier ones would be
        // counted again.
        fs::remove_all(work);
        fs::create_directories(work);
        Lines arguments = c.arguments;
        arguments.push_back("--resolution=16");
        arguments.push_back("--outputfolder=.");
        RunResult r = run(arguments);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.lines.at(0), "INFO: Starting ocean evaluation for 16x16");
        EXPECT_EQ(filesLeft(), c.files);
        Lines times;
        std::smatch match;
        for (const std::string& line : matching(r, "INFO: Evaluating for time .*"))
            if (std::regex_match(line, match, std::regex("INFO: Evaluating for time (\\S+) seconds and frame .*")))
                times.push_back(match[1]);
        EXPECT_EQ(times, c.times);
    }
}

TEST_F(KelvaneRun, SmallResolutionSettingsGiveLargerGrids)
{
    // The log repeats the setting, 8x8, while the map has the size of the engine's grid, 32 x 32.
    // Nothing in the first message tells the two apart, so the header is read.
    for (auto [setting, size] : {std::pair<const char*, int>{"8", 32}, {"1", 256}})
    {
        fs::remove_all(work);
        fs::create_directories(work);
        RunResult r = run({std::string("--resolution=") + setting, "--outputfolder=."});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.lines.at(0), std::string("INFO: Starting ocean evaluation for ") + setting + "x" + setting);
        EXPECT_TRUE(hasMapHeader(readMap(work + "/KelvaneData.0001.exr"), size, size));
    }
}

TEST_F(KelvaneRun, HelpPrintsBannerAndUsageThenRuns)
{
    RunResult r = run({"--help", "--resolution=16", "--outputfolder=.", "--foo=1", "stray"});
    ASSERT_EQ(r.status, 0) << r.err;
    ConsoleSettings settings;
    setDefaultSettings(settings);
    // Standard output holds the banner and the usage exactly; log lines go to standard error and
    // must not mix with them.
    EXPECT_EQ(r.out, settings.banner + usageText());
    EXPECT_EQ(matching(r, "WARNING: .*"), (Lines{"WARNING: Unknown option: --foo", "WARNING: Non-option #0: stray"}));
    EXPECT_EQ(filesLeft(), Lines{"KelvaneData.0001.exr"});
}

TEST_F(KelvaneRun, RefusedSettingsFailBeforeAnyMap)
{
    struct Case
    {
        Lines arguments;
        std::string error;
        ResourceLimit limit = {};
    };
    const std::string finiteRange = "Please use a finite number between -3\\.4028235e38 and 3\\.4028235e38";
    const Case cases[] = {
        {{"--resolution=100"}, "ERROR: invalid resolution with argument '100'. Please use power of 2, like 64, 128.."},
        {{"--resolution=abc"}, "ERROR: invalid resolution with argument 'abc'. Please use power of 2, like 64, 128.."},
        {{"--fps=0"}, "ERROR: invalid fps 0: frames per second must be finite and not 0"},
        {{"--fps=1e-40"},
         "ERROR: invalid fps 9.99995e-41: so close to 0 that the time step 1 / fps is not a finite number"},
        {{"--winddir=nan"}, "ERROR: invalid winddir with argument 'nan'\\. " + finiteRange},
        {{"--speed=inf"}, "ERROR: invalid speed with argument 'inf'\\. " + finiteRange},
        {{"--oceanscale=1e39"}, "ERROR: invalid oceanscale with argument '1e39'\\. " + finiteRange},
        {{"--waveheight=NaN"}, "ERROR: invalid waveheight with argument 'NaN'\\. " + finiteRange},
        {{"--smooth=nan"}, "ERROR: invalid smooth with argument 'nan'\\. " + finiteRange},
        {{"--wavechop=inf"}, "ERROR: invalid wavechop with argument 'inf'\\. " + finiteRange},
        {{"--fps=-infinity"}, "ERROR: invalid fps with argument '-infinity'\\. " + finiteRange},
        {{"--fps=nan"}, "ERROR: invalid fps with argument 'nan'\\. " + finiteRange},
        // 124 bytes a point are 133 GB, refused by an address-space limit of 8 GiB, less what the run maps besides.
        {{"--resolution=32768"},
         "ERROR: a 32768x32768 ocean grid needs about 133143986176 bytes of memory, more than the address-space "
         "limit \\(ulimit -v\\) of 8589934592 bytes leaves beside the [1-9][0-9]+ bytes that the program takes "
         "on one thread \\(its code, libraries and stack, the FFT plans and the map writer\\)",
         {RLIMIT_AS, rlim_t(8) << 30}},
        // Beyond any machine; a container's limit or a ulimit -v the tests run under is named instead.
        {{"--resolution=1073741824"},
         "ERROR: a 1073741824x1073741824 ocean grid needs about [0-9]+ bytes of memory, more than the [0-9]+ bytes "
         "(of this machine|of the container's memory limit)|ERROR: a 1073741824x1073741824 ocean grid needs about "
         "[0-9]+ bytes of memory, more than the address-space limit \\(ulimit -v\\) of [0-9]+ bytes leaves beside "
         "the [0-9]+ bytes that the program takes on one thread .*"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments[0]);
#if defined(__SANITIZE_ADDRESS__)
        if (c.limit.resource == RLIMIT_AS)
            continue; // AddressSanitizer reserves more address space than the limit allows
#endif
        Lines arguments = c.arguments;
        arguments.push_back("--endframe=3");
        arguments.push_back("--outputfolder=.");
        RunResult r = run(arguments, c.limit);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(matching(r, "ERROR: .*").size(), 1u) << r.err;
        EXPECT_EQ(matching(r, c.error).size(), 1u) << r.err;
        EXPECT_TRUE(matching(r, "INFO: Evaluating.*").empty());
        EXPECT_TRUE(filesLeft().empty());
    }
}

TEST_F(KelvaneRun, MissingValueKeepsTheDefault)
{
    // The option after a bare --resolution is not taken for its value: both get a warning of their
    // own, and the run uses 64.
    RunResult r = run({"--outputfolder=.", "--resolution", "--seed"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(matching(r, "WARNING: .*"),
              (Lines{"WARNING: No value attached to option --resolution (write --resolution=<arg>); the setting keeps "
                     "its value",
                     "WARNING: No value attached to option --seed (write --seed=<arg>); the setting keeps its value"}));
    EXPECT_EQ(matching(r, "INFO: Starting.*"), Lines{"INFO: Starting ocean evaluation for 64x64"});
    EXPECT_EQ(filesLeft(), Lines{"KelvaneData.0001.exr"});
}

TEST_F(KelvaneRun, UnwritableMapStopsTheRunWithThePath)
{
    // Three frames are asked for so that the single "Evaluating" line below proves the stop, not
    // just the end of the range.
    RunResult r = run({"--resolution=16", "--endframe=3", "--outputfolder=missing"});
    EXPECT_EQ(r.status, 1);
    const Lines errors = matching(r, "ERROR: .*");
    ASSERT_EQ(errors.size(), 1u) << r.err;
    EXPECT_EQ(errors[0], "ERROR: missing/KelvaneData.0001.exr: error writing OpenEXR map: No such file or directory");
    EXPECT_EQ(matching(r, "INFO: Evaluating.*").size(), 1u) << "the run stops at the first failure";
    EXPECT_TRUE(filesLeft().empty()) << "no folder is created";
}

TEST_F(KelvaneRun, FullDiskKeepsTheEarlierMap)
{
    RunResult first = run({"--outputfolder=."});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string path = work + "/KelvaneData.0001.exr";
    const std::string good = readFile(path);
    ASSERT_GT(good.size(), 8192u);

    RunResult r = run({"--outputfolder=.", "--seed=2"}, {RLIMIT_FSIZE, 8192});
    EXPECT_EQ(r.status, 1);
    // The write's own error: the partial file and the system's message.
    const Lines errors = matching(r, "ERROR: \\./KelvaneData\\.0001\\.exr: error writing OpenEXR map: "
                                     "\\./\\.kelvane-[A-Za-z0-9]{6}: File too large");
    EXPECT_EQ(errors.size(), 1u) << r.err;
    EXPECT_EQ(filesLeft(), Lines{"KelvaneData.0001.exr"});
    EXPECT_EQ(readFile(path), good);
}

TEST_F(KelvaneRun, GridTheEngineCannotAllocateStopsTheRun)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer must be the first library loaded";
#else
    // Memory that runs out beyond what the memory check counts: every grid
    // array the engine asks the FFT library for is refused.
    extraEnvironment = {std::string("LD_PRELOAD=") + KELVANE_REFUSED_GRID_ALLOCATION};
    RunResult r = run({"--resolution=2048", "--endframe=2", "--outputfolder=."});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(matching(r, "ERROR: .*"),
              Lines{"ERROR: could not allocate the 2048x2048 ocean grid: about 520093696 bytes of memory are needed"})
        << r.err;
    EXPECT_TRUE(filesLeft().empty());
#endif
}

// Runs under process limits, with the sizes they are worked out from.
class KelvaneRunUnderAddressSpaceLimit : public KelvaneRun
{
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limits allow";
#endif
        KelvaneRun::SetUp();
    }

    static constexpr uint64_t mebibyte = uint64_t(1) << 20;
    /// What the memory check counts for an n by n grid.
    static uint64_t gridBytes(int64_t n) { return uint64_t(bytesPerGridPoint) * uint64_t(n) * uint64_t(n); }

    /// How a run under limits ends: its map or one ERROR.
    enum class Outcome
    {
        map,
        error,
    };

    /// A 1024 x 1024 run under limits, beside extraLimits.
    struct LimitedRun
    {
        std::vector<ResourceLimit> limits;
        Outcome outcome;
        std::string warning = {}; ///< the pattern of the one WARNING of a run that writes its map; empty for none
        std::string error = {};   ///< the pattern of its one ERROR; empty for any
    };

    /// The map of a 1024 x 1024 run without memory limits.
    std::string unlimitedMap()
    {
        RunResult unlimited = run({"--resolution=1024", "--outputfolder=."});
        EXPECT_EQ(unlimited.status, 0) << unlimited.err;
        const std::string map = readFile(work + "/KelvaneData.0001.exr");
        EXPECT_FALSE(map.empty());
        return map;
    }

    /// Each run ends as its case says, with no line of a library's own; every map it writes is map, bit for bit.
    void expectRuns(const std::vector<LimitedRun>& cases, const std::string& map)
    {
        const std::vector<ResourceLimit> saved = extraLimits;
        for (const LimitedRun& c : cases)
        {
            std::string trace;
            for (const ResourceLimit& limit : c.limits)
                trace += (limit.resource == RLIMIT_AS ? " -v " : limit.resource == RLIMIT_DATA ? " -d " : " ? ") +
                         std::to_string(limit.bytes / 1024);
            SCOPED_TRACE("ulimit" + trace);
            fs::remove_all(work);
            fs::create_directories(work);
            extraLimits = saved;
            extraLimits.insert(extraLimits.end(), c.limits.begin(), c.limits.end());
            RunResult r = run({"--resolution=1024", "--outputfolder=."});
            EXPECT_TRUE(matching(r, "\\| .*").empty()) << r.err;
            if (c.outcome == Outcome::map)
            {
                ASSERT_EQ(r.status, 0) << r.err;
                EXPECT_TRUE(matching(r, "ERROR: .*").empty()) << r.err;
                EXPECT_EQ(matching(r, "WARNING: .*").size(), c.warning.empty() ? 0u : 1u) << r.err;
                if (!c.warning.empty())
                {
                    EXPECT_EQ(matching(r, c.warning).size(), 1u) << r.err;
                }
                EXPECT_EQ(readFile(work + "/KelvaneData.0001.exr"), map) << "the map of the unlimited run, bit for bit";
            }
            else
            {
                EXPECT_EQ(r.status, 1) << r.err;
                EXPECT_EQ(matching(r, "ERROR: .*").size(), 1u) << r.err;
                EXPECT_EQ(matching(r, c.error.empty() ? std::string("ERROR: .*") : c.error).size(), 1u) << r.err;
                EXPECT_TRUE(filesLeft().empty());
            }
        }
        extraLimits = saved;
    }
};

// A grid size and an OpenMP team; each its own test, so that they run side by side.
class AddressSpaceLimits : public KelvaneRunUnderAddressSpaceLimit,
                           public ::testing::WithParamInterface<std::pair<int64_t, int>>
{
};

INSTANTIATE_TEST_SUITE_P(GridsAndTeams, AddressSpaceLimits,
                         ::testing::Values(std::pair<int64_t, int>{128, 2}, std::pair<int64_t, int>{128, 8},
                                           std::pair<int64_t, int>{128, 64}, std::pair<int64_t, int>{1024, 2},
                                           std::pair<int64_t, int>{1024, 8}, std::pair<int64_t, int>{1024, 64}),
                         [](const ::testing::TestParamInfo<std::pair<int64_t, int>>& info) {
                             return "N" + std::to_string(info.param.first) + "Threads" +
                                    std::to_string(info.param.second);
                         });

TEST_P(AddressSpaceLimits, EndInAMapOrAnError)
{
    // Limits from below a grid's need to above what the memory check asks for
    // beside it (a guess at what the program maps, and the stacks of its team's
    // threads, which the transforms above N = 254 share): each run writes its map
    // or stops with one ERROR, never by a signal or an error of a library's own.
    // A team too large for the limit is made smaller, so from the grid, the
    // program and a margin up every limit writes its map; from there plus the
    // whole team's stacks, without a WARNING.
    const uint64_t program = 12 * mebibyte + runAddressSpaceReserve(0, 1, threadStackBytes(64));
    const uint64_t margin = 24 * mebibyte;
    const auto [n, team] = GetParam();
    threads = team;
    const uint64_t need = gridBytes(n);
    const uint64_t asked = need + runAddressSpaceReserve(12 * mebibyte, team, threadStackBytes(team));
    // Below some 16 MiB the program's libraries cannot even be loaded.
    const uint64_t refused = std::max(need / 2, 24 * mebibyte);
    const uint64_t oneThread = need + program + margin;
    std::vector<uint64_t> limits = {refused,
                                    need + 16 * mebibyte,
                                    need + 32 * mebibyte,
                                    oneThread,
                                    need + 128 * mebibyte,
                                    asked - 16 * mebibyte,
                                    asked - 4 * mebibyte,
                                    asked + 4 * mebibyte,
                                    asked + margin,
                                    asked + 64 * mebibyte,
                                    2 * asked};
    if (n == 1024)
        limits.push_back(uint64_t(263360) * 1024); // ulimit -v 263360
    for (const uint64_t limit : limits)
    {
        SCOPED_TRACE("N " + std::to_string(n) + ", " + std::to_string(team) + " threads, limit " +
                     std::to_string(limit));
        fs::remove_all(work);
        fs::create_directories(work);
        RunResult r = run({"--resolution=" + std::to_string(n), "--outputfolder=."}, {RLIMIT_AS, rlim_t(limit)});
        const Lines errors = matching(r, "ERROR: .*");
        const Lines warnings = matching(r, "WARNING: .*");
        if (r.status == 0)
        {
            EXPECT_TRUE(errors.empty()) << r.err;
            EXPECT_EQ(filesLeft(), Lines{"KelvaneData.0001.exr"});
        }
        else
        {
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_EQ(errors.size(), 1u) << r.err;
            EXPECT_TRUE(filesLeft().empty());
        }
        if (limit >= oneThread)
        {
            EXPECT_EQ(r.status, 0) << r.err;
        }
        if (limit >= asked + margin)
        {
            EXPECT_TRUE(warnings.empty()) << r.err;
        }
        EXPECT_LE(warnings.size(), 1u) << r.err;
        // Only the log's own lines: no library message.
        EXPECT_TRUE(matching(r, "\\| .*").empty()) << r.err;
        if (limit == refused)
        {
            EXPECT_EQ(matching(r, "ERROR: a .* grid needs about " + std::to_string(need) +
                                      " bytes of memory, more than the address-space limit \\(ulimit -v\\) "
                                      "of " +
                                      std::to_string(limit) +
                                      " bytes leaves beside the [0-9]+ bytes "
                                      "that the program takes on one thread .*"),
                      errors);
        }
    }
}

TEST_F(KelvaneRunUnderAddressSpaceLimit, ManyThreadsWriteTheUnlimitedMap)
{
    // A team of 64 as on a large node: the whole team fits, or only part of it
    // (the run goes on with fewer threads and says so), or not even the grid.
    threads = 64;
    const uint64_t stack = threadStackBytes(64);
    const uint64_t need = gridBytes(1024);
    const uint64_t wholeTeam = need + runAddressSpaceReserve(12 * mebibyte, 64, stack) + 32 * mebibyte;
    const uint64_t part = wholeTeam - 40 * stack;
    expectRuns({{{{RLIMIT_AS, wholeTeam}}, Outcome::map, ""},
                {{{RLIMIT_AS, part}},
                 Outcome::map,
                 "WARNING: the address-space limit \\(ulimit -v\\) of " + std::to_string(part) +
                     " bytes leaves room beside the 1024x1024 ocean grid for (2[0-9]) of the 64 OpenMP threads; "
                     "running with \\1 threads"},
                // Room for the main thread and hardly another: what the program maps varies a little.
                {{{RLIMIT_AS, need + 34 * mebibyte}},
                 Outcome::map,
                 "WARNING: the address-space limit \\(ulimit -v\\) of [0-9]+ bytes leaves room beside the "
                 "1024x1024 ocean grid for ([1-3]) of the 64 OpenMP threads; running with \\1 threads?"},
                {{{RLIMIT_AS, need}},
                 Outcome::error,
                 "",
                 "ERROR: a 1024x1024 ocean grid needs about " + std::to_string(need) +
                     " bytes of memory, more than the address-space limit .*"}},
               unlimitedMap());
}

TEST_F(KelvaneRunUnderAddressSpaceLimit, DataSegmentLimitIsCountedAsTheAddressSpaceLimitIs)
{
    // The data-segment limit (PBS's pmem, Grid Engine's h_data) counts the
    // heap, the grid and the threads' stacks, not the code: the team is made
    // smaller or the run refused under it as under ulimit -v, naming the limit
    // that binds, the lower of the two.
    threads = 64;
    const uint64_t stack = threadStackBytes(64);
    const uint64_t need = gridBytes(1024);
    const uint64_t wholeTeam = need + runAddressSpaceReserve(8 * mebibyte, 64, stack) + 32 * mebibyte;
    const uint64_t part = wholeTeam - 40 * stack;
    const uint64_t roomy = uint64_t(16) << 30;
    const std::string dataWarning = "WARNING: the data-segment limit \\(ulimit -d\\) of ";
    const std::string grid = " bytes leaves room beside the 1024x1024 ocean grid for ";
    const std::string refused = "ERROR: a 1024x1024 ocean grid needs about " + std::to_string(need) +
                                " bytes of memory, more than the data-segment limit \\(ulimit -d\\) of ";
    expectRuns(
        {{{{RLIMIT_DATA, wholeTeam}}, Outcome::map, ""},
         {{{RLIMIT_DATA, part}},
          Outcome::map,
          dataWarning + std::to_string(part) + grid + "(2[0-9]) of the 64 OpenMP threads; running with \\1 threads"},
         {{{RLIMIT_DATA, need + 24 * mebibyte}},
          Outcome::map,
          dataWarning + "[0-9]+" + grid + "([1-3]) of the 64 OpenMP threads; running with \\1 threads?"},
         {{{RLIMIT_DATA, need / 2}},
          Outcome::error,
          "",
          refused + std::to_string(need / 2) +
              " bytes leaves beside the [0-9]+ bytes that the program takes on one thread \\(its data, the FFT "
              "plans and the map writer\\)"},
         // Both limits: the one leaving less room is named.
         {{{RLIMIT_AS, roomy}, {RLIMIT_DATA, part}},
          Outcome::map,
          dataWarning + std::to_string(part) + grid + "(2[0-9]) of the 64 OpenMP threads; running with \\1 threads"},
         {{{RLIMIT_AS, part}, {RLIMIT_DATA, roomy}},
          Outcome::map,
          "WARNING: the address-space limit \\(ulimit -v\\) of " + std::to_string(part) + grid +
              "(1?[0-9]|2[0-9]) of the 64 OpenMP threads; running with \\1 threads"},
         {{{RLIMIT_AS, roomy}, {RLIMIT_DATA, need / 2}}, Outcome::error, "", refused + ".*"}},
        unlimitedMap());
}

namespace
{
/// A team and what a run is started with beside it.
struct StackCase
{
    int team;
    std::string variable; ///< an OpenMP variable for the run; empty for none
};

void PrintTo(const StackCase& c, std::ostream* out)
{
    *out << c.team << " threads" << (c.variable.empty() ? "" : ", " + c.variable);
}

/// The stack that the OpenMP runtime of this build gives each thread beyond the
/// first under an unlimited stack limit (ulimit -s unlimited).
uint64_t stackUnderUnlimitedStackLimit(const std::string& variable)
{
    const uint64_t mebibyte = uint64_t(1) << 20;
    // LLVM's runtime answers this query; the GNU runtime does not have it.
    const bool llvm = dlsym(RTLD_DEFAULT, "kmp_get_stacksize_s") != nullptr;
    // Both read OMP_STACKSIZE and GOMP_STACKSIZE, only LLVM's KMP_STACKSIZE.
    if (variable == "OMP_STACKSIZE=16M")
        return 16 * mebibyte;
    if (variable == "GOMP_STACKSIZE=24M")
        return 24 * mebibyte;
    if (variable == "KMP_STACKSIZE=32M" && llvm)
        return 32 * mebibyte;
    // LLVM's runtime follows the stack limit up to 64 MiB; the thread
    // library's default, which the GNU runtime keeps, is 2 MiB when the
    // limit is unlimited.
    return llvm ? 64 * mebibyte : 2 * mebibyte;
}
} // namespace

class UnlimitedStackLimit : public KelvaneRunUnderAddressSpaceLimit, public ::testing::WithParamInterface<StackCase>
{
};

INSTANTIATE_TEST_SUITE_P(TeamsAndStackVariables, UnlimitedStackLimit,
                         ::testing::Values(StackCase{15, ""}, StackCase{64, ""}, StackCase{15, "OMP_STACKSIZE=16M"},
                                           StackCase{15, "GOMP_STACKSIZE=24M"}, StackCase{15, "KMP_STACKSIZE=32M"}),
                         [](const ::testing::TestParamInfo<StackCase>& info) {
                             const std::string& variable = info.param.variable;
                             return "Threads" + std::to_string(info.param.team) +
                                    (variable.empty() ? "" : variable.substr(0, variable.find('=')));
                         });

TEST_P(UnlimitedStackLimit, ThreadsCountAtTheStackTheRuntimeGives)
{
    // "ulimit -s unlimited", common in cluster job scripts, gives each thread
    // of LLVM's runtime a 64 MiB stack, and the thread library's default 2 MiB:
    // the whole team fits, or part of it, or only the grid beside one thread,
    // or not even the grid.
    struct rlimit stackLimit = {};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &stackLimit), 0);
    if (stackLimit.rlim_max != RLIM_INFINITY)
        GTEST_SKIP() << "the hard stack limit is not unlimited";
    const auto [team, variable] = GetParam();
    threads = team;
    if (!variable.empty())
        extraEnvironment = {variable};
    extraLimits = {{RLIMIT_STACK, RLIM_INFINITY}};
    // Each thread's stack with its guard page and what the runtime keeps for it.
    const uint64_t stack = stackUnderUnlimitedStackLimit(variable) + 64 * 1024;
    const uint64_t need = gridBytes(1024);
    const uint64_t program = 16 * mebibyte + runAddressSpaceReserve(0, 1, 0);
    const uint64_t wholeTeam = need + program + uint64_t(team - 1) * stack + 32 * mebibyte;
    const uint64_t half = need + program + uint64_t(team / 2) * stack;
    const std::string threadsOf = " bytes leaves room beside the 1024x1024 ocean grid for ([0-9]+) of the " +
                                  std::to_string(team) + " OpenMP threads; running with \\1 threads?";
    expectRuns({{{{RLIMIT_AS, wholeTeam}}, Outcome::map, ""},
                {{{RLIMIT_AS, half}},
                 Outcome::map,
                 "WARNING: the address-space limit \\(ulimit -v\\) of " + std::to_string(half) + threadsOf},
                {{{RLIMIT_AS, need + program + 8 * mebibyte}},
                 Outcome::map,
                 "WARNING: the address-space limit \\(ulimit -v\\) of [0-9]+" + threadsOf},
                {{{RLIMIT_AS, need}}, Outcome::error, "", "ERROR: .* more than the address-space limit .*"}},
               unlimitedMap());
}

TEST_F(KelvaneRunUnderAddressSpaceLimit, TeamIsTheOneTheThreadLimitAllows)
{
    // OMP_THREAD_LIMIT caps every team the runtime starts: the team counted is
    // that one, and a WARNING comes only when it is made smaller still.
    threads = 64;
    const uint64_t stack = threadStackBytes(64);
    const uint64_t need = gridBytes(1024);
    const uint64_t program = 16 * mebibyte + runAddressSpaceReserve(0, 1, 0);
    struct Case
    {
        const char* limit;
        uint64_t bytes;
        std::string warning;
    };
    const Case cases[] = {
        {"OMP_THREAD_LIMIT=4", need + program + 3 * stack + 32 * mebibyte, ""},
        {"OMP_THREAD_LIMIT=1", need + program + 16 * mebibyte, ""},
        {"OMP_THREAD_LIMIT=8", need + program + 3 * stack,
         "WARNING: the address-space limit \\(ulimit -v\\) of [0-9]+ bytes leaves room beside the 1024x1024 "
         "ocean grid for ([1-7]) of the 8 OpenMP threads; running with \\1 threads?"},
    };
    const std::string map = unlimitedMap();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.limit);
        extraEnvironment = {c.limit};
        expectRuns({{{{RLIMIT_AS, c.bytes}}, Outcome::map, c.warning}}, map);
    }
}

TEST_F(KelvaneRunUnderAddressSpaceLimit, NestedTeamsStayOneTeam)
{
    // The transforms nest parallel regions; allowed to nest (as OMP_NESTED=true
    // or a list in OMP_NUM_THREADS allow too), each would start threads that the
    // memory check never counted.
    threads = 15;
    const uint64_t need = gridBytes(1024);
    const uint64_t wholeTeam = need + runAddressSpaceReserve(12 * mebibyte, 15, threadStackBytes(15)) + 24 * mebibyte;
    for (const char* nesting : {"OMP_MAX_ACTIVE_LEVELS=2", "OMP_MAX_ACTIVE_LEVELS=4"})
        for (const uint64_t limit : {need + 56 * mebibyte, need + 96 * mebibyte, wholeTeam})
        {
            SCOPED_TRACE(std::string(nesting) + ", limit " + std::to_string(limit));
            fs::remove_all(work);
            fs::create_directories(work);
            extraEnvironment = {nesting};
            RunResult r = run({"--resolution=1024", "--outputfolder=."}, {RLIMIT_AS, rlim_t(limit)});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(matching(r, "\\| .*").empty()) << r.err;
            EXPECT_EQ(filesLeft(), Lines{"KelvaneData.0001.exr"});
        }
}

TEST_F(KelvaneRun, OverflowingOceanIsNotWrittenAndTheEarlierMapStays)
{
    RunResult first = run({"--resolution=16", "--outputfolder=."});
    ASSERT_EQ(first.status, 0) << first.err;
    // The second run's first frame has the same file name, so this copy shows whether the refused
    // map touched the file.
    const std::string good = readFile(work + "/KelvaneData.0001.exr");

    // A finite chop so large that the foam (the Jacobian's determinant) overflows.
    RunResult r = run({"--resolution=16", "--wavechop=1e30", "--endframe=2", "--outputfolder=."});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(matching(r, "ERROR: .*"),
              Lines{"ERROR: frame 1: values that are not finite (NaN or infinity) in channel A; "
                    "./KelvaneData.0001.exr is not written"})
        << r.err;
    EXPECT_TRUE(matching(r, "INFO: OpenEXR image location.*").empty());
    EXPECT_EQ(matching(r, "INFO: Evaluating.*").size(), 1u) << "the run stops at the first such frame";
    EXPECT_EQ(filesLeft(), Lines{"KelvaneData.0001.exr"});
    EXPECT_EQ(readFile(work + "/KelvaneData.0001.exr"), good);
}

TEST_F(KelvaneRun, EmptyOutputFolderIsTheCurrentFolder)
{
    // An empty value is still a value, unlike a missing one: it replaces the default /tmp, and the
    // file name then has no slash in front.
    RunResult r = run({"--resolution=16", "--outputfolder="});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(matching(r, "INFO: OpenEXR image location.*"), Lines{"INFO: OpenEXR image location: KelvaneData.0001.exr"});
    EXPECT_EQ(filesLeft(), Lines{"KelvaneData.0001.exr"});
}

TEST_F(KelvaneRun, InterruptedRunLeavesNoPartialMap)
{
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(signalNumber);
        fs::remove_all(work);
        fs::create_directories(work);
        // A 1024 x 1024 map takes a good part of a second to compress and write.
        const pid_t child = start({"--resolution=1024", "--endframe=3", "--outputfolder=."});
        const bool writing = waitForPartialMap();
        EXPECT_TRUE(writing) << "no partial map appeared";
        kill(child, writing ? signalNumber : SIGKILL);
        RunResult r = finish(child);
        EXPECT_EQ(r.status, 128 + signalNumber) << r.err;
        const std::string name = signalName(signalNumber);
        EXPECT_EQ(matching(r, "ERROR: .*"), Lines{"ERROR: run interrupted by " + name + " (signal " +
                                                  std::to_string(signalNumber) + "); no partial map is left"})
            << r.err;
        // Only complete maps remain, if a frame was done before the signal.
        for (const std::string& name : filesLeft())
        {
            EXPECT_EQ(name.rfind("KelvaneData.", 0), 0u) << name;
            EXPECT_TRUE(hasMapHeader(readMap(work + "/" + name), 1024, 1024)) << name;
        }
    }
}

TEST_F(KelvaneRun, InterruptionsIgnoredAtStartStayIgnored)
{
    // As for a background job of a script, nohup, or after trap '' INT TERM HUP:
    // the run was meant to go on, and it does.
    const bool interruptionsIgnored = true;
    const pid_t child = start({"--resolution=1024", "--outputfolder=."}, {}, interruptionsIgnored);
    const bool writing = waitForPartialMap();
    EXPECT_TRUE(writing) << "no partial map appeared";
    if (writing)
    {
        kill(child, SIGINT);
        kill(child, SIGTERM);
        kill(child, SIGHUP);
    }
    RunResult r = finish(child);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(matching(r, "ERROR: .*").empty()) << r.err;
    ASSERT_EQ(filesLeft(), Lines{"KelvaneData.0001.exr"});
    EXPECT_TRUE(hasMapHeader(readMap(work + "/KelvaneData.0001.exr"), 1024, 1024));
}

namespace
{
// The access ACL of a file as the kernel stores it; empty when it has none.
std::string accessAcl(const std::string& path)
{
    char bytes[1024];
    const ssize_t size = getxattr(path.c_str(), "system.posix_acl_access", bytes, sizeof bytes);
    return size > 0 ? std::string(bytes, size_t(size)) : std::string();
}

// Gives a folder a default ACL in the kernel's own layout (version 2, entries
// of tag, permissions and id, sorted by tag): owner, group, mask rw, others r,
// and user nobody rw, as "setfacl -d -m u::rw,g::rw,o::r,u:nobody:rw,m::rw"
// sets it. False where the file system keeps no ACLs.
bool setSharedDefaultAcl(const std::string& folder)
{
    const uint32_t none = 0xFFFFFFFFu;
    const struct
    {
        uint16_t tag, permissions;
        uint32_t id;
    } entries[] = {{0x01, 6, none}, {0x02, 6, 65534}, {0x04, 6, none}, {0x10, 6, none}, {0x20, 4, none}};
    std::string blob;
    auto put = [&](uint32_t value, int bytes) {
        for (int k = 0; k < bytes; ++k)
            blob += char((value >> (8 * k)) & 0xFFu);
    };
    put(2, 4);
    for (const auto& entry : entries)
    {
        put(entry.tag, 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return setxattr(folder.c_str(), "system.posix_acl_default", blob.data(), blob.size(), 0) == 0;
}
} // namespace

TEST_F(KelvaneRun, MapIsCreatedAsAnyNewFileOfItsFolder)
{
    // The map's mode and ACL are those of a file made with mode 0666 in the same
    // folder: the umask, or the folder's default ACL, decides.
    for (const bool sharedFolder : {false, true})
        for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)})
        {
            SCOPED_TRACE(std::string(sharedFolder ? "default ACL, " : "") + "umask 0" + std::to_string(mask >> 6) +
                         std::to_string((mask >> 3) & 7) + std::to_string(mask & 7));
            fs::remove_all(work);
            fs::create_directories(work);
            if (sharedFolder && !setSharedDefaultAcl(work))
            {
                std::cout << "[  SKIPPED ] this file system keeps no default ACLs\n";
                break;
            }
            const mode_t previous = umask(mask); // the run inherits it
            const std::string reference = work + "/reference";
            const int made = open(reference.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            RunResult r = run({"--resolution=16", "--outputfolder=."});
            umask(previous);
            ASSERT_GE(made, 0);
            close(made);
            ASSERT_EQ(r.status, 0) << r.err;
            struct stat map = {}, expected = {};
            ASSERT_EQ(stat((work + "/KelvaneData.0001.exr").c_str(), &map), 0);
            ASSERT_EQ(stat(reference.c_str(), &expected), 0);
            EXPECT_EQ(map.st_mode & 07777, expected.st_mode & 07777);
            EXPECT_EQ(accessAcl(work + "/KelvaneData.0001.exr"), accessAcl(reference));
            if (!sharedFolder)
                EXPECT_EQ(map.st_mode & 0777, 0666 & ~mask);
            else
                EXPECT_EQ(map.st_mode & 0777, 0664u) << "the ACL's mask rw for the group, whatever the umask";
        }
}

TEST_F(KelvaneRun, MapsAreWrittenWhereChangingModesIsRefused)
{
    chmodRefused = true;
    RunResult r = run({"--resolution=16", "--endframe=2", "--outputfolder=."});
    if (r.status == 124)
        GTEST_SKIP() << "seccomp filters cannot be installed here";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(matching(r, "ERROR: .*").empty()) << r.err;
    EXPECT_EQ(filesLeft(), (Lines{"KelvaneData.0001.exr", "KelvaneData.0002.exr"}));
}

TEST_F(KelvaneRun, LogReaderThatWentAwayLeavesTheRunGoing)
{
    // Standard error, and with --help standard output too, into pipes whose
    // readers are gone: every print fails, and every map is written.
    for (const unsigned broken : {1u << 2, 1u << 1 | 1u << 2})
    {
        SCOPED_TRACE(broken);
        fs::remove_all(work);
        fs::create_directories(work);
        brokenPipes = broken;
        Lines arguments = {"--resolution=16", "--endframe=3", "--outputfolder=."};
        if (broken & (1u << 1))
            arguments.insert(arguments.begin(), "--help");
        RunResult r = run(arguments);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(filesLeft(), (Lines{"KelvaneData.0001.exr", "KelvaneData.0002.exr", "KelvaneData.0003.exr"}));
    }
}

TEST_F(KelvaneRun, SecondInterruptionEndsTheRunAtOnce)
{
    // Both signals reach the stopped run while it writes a map, so the second
    // comes before the run can act on the first: only the handler ends it, with
    // the status of the first and without the partial map.
    const std::pair<int, int> cases[] = {{SIGINT, SIGTERM}, {SIGHUP, SIGINT}};
    for (const auto& [first, second] : cases)
    {
        SCOPED_TRACE(signalName(first) + " then " + signalName(second));
        fs::remove_all(work);
        fs::create_directories(work);
        const pid_t child = start({"--resolution=1024", "--endframe=5", "--outputfolder=."});
        const bool stopped = stopWhileWriting(child);
        EXPECT_TRUE(stopped) << "the run was not stopped while writing a map";
        if (stopped)
        {
            signalMainThread(child, first);
            signalMainThread(child, second);
        }
        kill(child, stopped ? SIGCONT : SIGKILL);
        RunResult r = finish(child);
        EXPECT_EQ(r.status, 128 + first) << r.err;
        EXPECT_TRUE(matching(r, "ERROR: .*").empty()) << "the run's own clean-up did not run\n" << r.err;
        const Lines written = matching(r, "INFO: OpenEXR image location: .*");
        const Lines files = filesLeft();
        EXPECT_EQ(files.size(), written.size()) << "only the maps reported written remain";
        for (const std::string& name : files)
        {
            EXPECT_EQ(name.rfind("KelvaneData.", 0), 0u) << name;
            EXPECT_TRUE(hasMapHeader(readMap(work + "/" + name), 1024, 1024)) << name;
        }
    }
}

TEST_F(KelvaneRun, ClosedStandardDescriptorsHoldNoMap)
{
    // Started with descriptors closed, the run must not write its map on one of
    // them, where the log lines go.
    for (const unsigned closed : {1u << 2, 7u})
    {
        SCOPED_TRACE(closed);
        fs::remove_all(work);
        fs::create_directories(work);
        const pid_t child = start({"--resolution=1024", "--endframe=2", "--outputfolder=."}, {}, false, closed);
        const bool stopped = stopWhileWriting(child);
        EXPECT_TRUE(stopped) << "the run was not stopped while writing a map";
        for (int descriptor = 0; stopped && descriptor <= 2; ++descriptor)
        {
            if (!(closed & (1u << descriptor)))
                continue;
            const std::string link = "/proc/" + std::to_string(child) + "/fd/" + std::to_string(descriptor);
            std::error_code error;
            EXPECT_EQ(fs::read_symlink(link, error).string(), "/dev/null") << link << " " << error.message();
        }
        kill(child, stopped ? SIGCONT : SIGKILL);
        RunResult r = finish(child);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "") << "the log went to the closed descriptor's stand-in";
        ASSERT_EQ(filesLeft(), (Lines{"KelvaneData.0001.exr", "KelvaneData.0002.exr"}));
        for (const std::string& name : filesLeft())
        {
            EXPECT_TRUE(hasMapHeader(readMap(work + "/" + name), 1024, 1024)) << name;
            EXPECT_EQ(readFile(work + "/" + name).find("Kelvane Log"), std::string::npos) << name;
        }
    }
}

TEST_F(KelvaneRun, PartialMapThatCannotBeRemovedIsNamed)
{
    // The folder turns read-only while a map is written: neither the rename nor
    // the removal of the partial map can succeed. Root may write any folder, so
    // a run started by root runs as nobody.
    ASSERT_EQ(chmod(root.c_str(), 0711), 0);
    for (const int signalNumber : {0, SIGINT})
    {
        SCOPED_TRACE(signalNumber);
        ASSERT_EQ(chmod(work.c_str(), 0777), 0);
        fs::remove_all(work);
        fs::create_directories(work);
        ASSERT_EQ(chmod(work.c_str(), 0777), 0);
        const pid_t child = start({"--resolution=1024", "--endframe=5", "--outputfolder=."}, {}, false, 0, true);
        const bool stopped = stopWhileWriting(child);
        if (!stopped)
        {
            kill(child, SIGKILL);
            if (finish(child).status == 125)
                GTEST_SKIP() << "running as root, and nobody's user id cannot be taken";
            ADD_FAILURE() << "the run was not stopped while writing a map";
            continue;
        }
        const Lines partial = partialMaps();
        ASSERT_EQ(partial.size(), 1u);
        ASSERT_EQ(chmod(work.c_str(), 0555), 0);
        if (signalNumber != 0)
            signalMainThread(child, signalNumber);
        kill(child, SIGCONT);
        RunResult r = finish(child);
        ASSERT_EQ(chmod(work.c_str(), 0777), 0);
        const std::string left = "the partial map \\./" + partial[0] + " could not be removed: Permission denied";
        if (signalNumber == 0)
        {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(matching(r, "ERROR: \\./KelvaneData\\.[0-9]{4}\\.exr: error writing OpenEXR map: "
                                  "Permission denied; " + left).size(), 1u)
                << r.err;
        }
        else
        {
            EXPECT_EQ(r.status, 128 + signalNumber);
            EXPECT_EQ(matching(r, "ERROR: run interrupted by SIGINT \\(signal 2\\); " + left).size(), 1u) << r.err;
        }
        EXPECT_EQ(matching(r, "ERROR: .*").size(), 1u) << r.err;
        EXPECT_EQ(partialMaps(), partial);
    }
}

TEST_F(KelvaneRun, ReadmeShowsTheUsageTextAsPrinted)
{
    const std::string readme = readFile(KELVANE_README);
    // The usage text itself starts with an empty line, hence the two line breaks after the opening
    // fence.
    const std::string start = "```\n\nUSAGE: Kelvane --help\n";
    const std::string::size_type from = readme.find(start);
    ASSERT_NE(from, std::string::npos) << "the README shows no usage text";
    // Searching from 3 characters on passes over the opening fence, which would otherwise be found
    // again as the closing one.
    const std::string::size_type to = readme.find("```", from + 3);
    ASSERT_NE(to, std::string::npos);
    RunResult r = run({});
    // Skips 4 characters, the fence and its line break, and stops right before the closing fence.
    // The README must therefore repeat the output exactly, including the empty line at the start
    // and the last line break.
    EXPECT_EQ(readme.substr(from + 4, to - from - 4), r.out);
}
