#include "platform/Shell.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>

#include "core/Clock.h"
#include "core/Environment.h"
#include "core/Text.h"

namespace vtl::platform {

namespace fs = std::filesystem;

namespace {

LinuxShell linuxShell;
Shell* current = &linuxShell;

}  // namespace

Shell& shell() {
    return *current;
}
void setShell(Shell* shell) {
    current = shell ? shell : &linuxShell;
}

// --- Command lines ---------------------------------------------------------------------------

std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    std::string arg;
    bool inArg = false, quoted = false;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if ((c == ' ' || c == '\t') && !quoted) {
            if (inArg) args.push_back(std::move(arg));
            arg.clear();
            inArg = false;
            ++i;
            continue;
        }
        inArg = true;
        if (c == '\\') {
            size_t end = line.find_first_not_of('\\', i);
            if (end == std::string_view::npos) end = line.size();
            const size_t count = end - i;
            const bool beforeQuote = end < line.size() && line[end] == '"';
            arg.append(beforeQuote ? count / 2 : count, '\\');
            i = end;
            if (beforeQuote && count % 2 == 1) {
                arg += '"';
                ++i;
            }
        } else if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                arg += '"';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
        } else {
            arg += c;
            ++i;
        }
    }
    if (inArg) args.push_back(std::move(arg));
    return args;
}

// --- Starting programs -------------------------------------------------------------------------

namespace {

int32_t codeOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return shellcode::FileNotFound;
        case EACCES:
        case EPERM:
            return shellcode::AccessDenied;
        case ENOMEM:
        case EAGAIN:
            return shellcode::OutOfMemory;
        case ENOEXEC:
        case ELIBBAD:
        case EISDIR:
            return shellcode::BadFormat;
        case ETXTBSY:
            return shellcode::SharingViolation;
        default:
            return 0;
    }
}

// What a started program's watcher reports through the pipe: its start failed (with the errno),
// or it ended (with its exit status, 128 plus the signal for one ended by a signal).
struct Report {
    int32_t kind;
    int32_t value;
};
constexpr int32_t kStartFailed = 0;
constexpr int32_t kEnded = 1;

void report(int reportFd, Report what) {
    ssize_t ignored = ::write(reportFd, &what, sizeof what);
    (void)ignored;
}

[[noreturn]] void failChild(int reportFd, int error) {
    report(reportFd, {kStartFailed, error});
    ::_exit(127);
}

// The children below make only async-signal-safe calls.

[[noreturn]] void execProgram(int reportFd, const char* program, char* const argv[],
                              const char* directory) {
    if (directory && ::chdir(directory) != 0) failChild(reportFd, errno);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull > 0) {
        ::dup2(devNull, STDIN_FILENO);
        ::close(devNull);
    }
    ::execv(program, argv);
    failChild(reportFd, errno);
}

// Starts the program in a child of its own, waits for it and reports how it ended.
[[noreturn]] void watchProgram(int reportFd, const char* program, char* const argv[],
                               const char* directory) {
    ::signal(SIGPIPE, SIG_IGN);  // the caller may have stopped listening
    const pid_t child = ::fork();
    if (child < 0) failChild(reportFd, errno);
    if (child == 0) execProgram(reportFd, program, argv, directory);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    report(reportFd, {kEnded, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)});
    ::_exit(0);
}

// Runs in the forked child: a new session, then a grandchild that runs the program (or watches
// it), so the program belongs neither to our session nor to us and no zombie waits for us to
// reap it.
[[noreturn]] void runDetached(int reportFd, const char* program, char* const argv[],
                              const char* directory, bool watch) {
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild < 0) failChild(reportFd, errno);
    if (grandchild > 0) ::_exit(0);
    if (watch) watchProgram(reportFd, program, argv, directory);
    execProgram(reportFd, program, argv, directory);
}

// A report, or nothing when the pipe ends without one; with waitMs, also nothing when none has
// come after that long.
std::optional<Report> readReport(int fd, std::optional<int64_t> waitMs) {
    constexpr int64_t kStepMs = 20;
    const int64_t start = clock().nowMs();
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, waitMs ? 0 : -1);
        if (polled > 0) break;
        if (polled < 0 && errno != EINTR) return std::nullopt;
        if (polled == 0) {
            if (clock().nowMs() - start >= *waitMs) return std::nullopt;
            clock().sleepMs(kStepMs);
        }
    }
    Report got{};
    ssize_t n = 0;
    do {
        n = ::read(fd, &got, sizeof got);
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(sizeof got)) return std::nullopt;
    return got;
}

// Starts a program without waiting for it to end, or with watchMs waiting that long at most. The
// report of a failed start (which reaches us through a pipe that a successful exec closes), of
// the program's end within the wait, or nothing.
std::optional<Report> startDetached(const std::string& program,
                                    const std::vector<std::string>& args,
                                    const std::string& directory,
                                    std::optional<int64_t> watchMs = std::nullopt) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return Report{kStartFailed, errno};
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return Report{kStartFailed, error};
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        runDetached(pipeFds[1], program.c_str(), argv.data(),
                    directory.empty() ? nullptr : directory.c_str(), watchMs.has_value());
    }
    ::close(pipeFds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const std::optional<Report> got = readReport(pipeFds[0], watchMs);
    ::close(pipeFds[0]);
    return got;
}

int32_t start(const std::string& program, const std::vector<std::string>& args,
              const std::string& directory) {
    const std::optional<Report> failed = startDetached(program, args, directory);
    return failed ? codeOf(failed->value) : shellcode::Started;
}

// xdg-open ends at once with a failure when the desktop knows no program for the document: 3
// when it found no way to open it at all, 4 when the desktop's own opener found none (or the
// program it found would not start). Where it found a program it either ends with 0 at once (a
// desktop's opener hands the document over) or stays while the program runs (a session without
// a desktop): one still running after a short wait has started a program.
constexpr int64_t kOpenerVerdictMs = 2000;

int32_t openDocument(const std::string& opener, const std::string& document,
                     const std::string& directory) {
    const std::optional<Report> got =
        startDetached(opener, {opener, document}, directory, kOpenerVerdictMs);
    if (!got) return shellcode::Started;
    if (got->kind == kStartFailed) return codeOf(got->value);
    switch (got->value) {
        case 0:
            return shellcode::Started;
        case 2:
            return shellcode::FileNotFound;
        case 3:
        case 4:
            return shellcode::NoAssociation;
        case 5:
            return shellcode::AccessDenied;
        default:
            return 0;
    }
}

// Finds the file a name stands for; a bare name that is not in the current folder may be a
// program on PATH.
int32_t locate(const std::string& file, fs::path& target) {
    if (file.empty()) return shellcode::FileNotFound;
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) {
        target = fs::absolute(file);
        return 0;
    }
    const int error = errno;
    if (error == ENOENT && file.find('/') == std::string::npos) {
        target = env::findProgram(file);
        if (!target.empty()) return 0;
    }
    return codeOf(error);
}

int32_t checkDirectory(const std::string& directory) {
    if (directory.empty()) return 0;
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0) {
        return errno == EACCES ? shellcode::AccessDenied : shellcode::PathNotFound;
    }
    return S_ISDIR(info.st_mode) ? 0 : shellcode::PathNotFound;
}

bool isProgram(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

int32_t LinuxShell::execute(const std::string& operation, const std::string& file,
                            const std::string& parameters, const std::string& directory) {
    fs::path target;
    if (int32_t code = locate(file, target)) return code;
    if (int32_t code = checkDirectory(directory)) return code;
    const std::string verb = text::lower(text::trim(operation));
    if (!verb.empty() && verb != "open") return shellcode::NoAssociation;
    if (isProgram(target)) {
        std::vector<std::string> args{target.string()};
        for (std::string& parameter : splitCommandLine(parameters)) args.push_back(parameter);
        return start(target.string(), args, directory);
    }
    // Documents and folders go to the program the desktop associates with them.
    const fs::path opener = env::findProgram("xdg-open");
    if (opener.empty()) return shellcode::NoAssociation;
    return openDocument(opener.string(), target.string(), directory);
}

}  // namespace vtl::platform
