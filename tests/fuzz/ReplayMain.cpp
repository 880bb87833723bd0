// Runs a fuzz target's entry point on each file named on the command line, or on each file of a
// named folder: a corpus replayed, a crash reproduced, or the inputs a file-mode fuzzer such as
// AFL++ hands over ("target @@"). An input that cannot be read is named on the standard error
// stream and makes the exit status 2; what the target itself does with an input (a crash among
// it) is left to show as it is.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "core/Error.h"
#include "core/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::string program = "replay";

void unreadable(const fs::path& path, const std::string& why) {
    std::cerr << program << ": " << path.string() << ": " << why << "\n";
}

std::optional<std::string> read(const fs::path& file) {
    try {
        return vtl::files::readFile(file);
    } catch (...) {
        unreadable(file, vtl::toError(std::current_exception()).description());
        return std::nullopt;
    }
}

// Replays the file; false when it cannot be read.
bool replay(const fs::path& file, int& inputs) {
    const std::optional<std::string> input = read(file);
    if (!input) return false;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input->data()), input->size());
    ++inputs;
    return true;
}

// Replays every file of the folder and its sub-folders; false when one could not be read.
bool replayFolder(const fs::path& folder, int& inputs) {
    bool all = true;
    std::error_code ec;
    fs::recursive_directory_iterator entry(folder, ec), end;
    for (; !ec && entry != end; entry.increment(ec)) {
        if (entry->is_regular_file(ec)) all = replay(entry->path(), inputs) && all;
    }
    if (ec) {
        unreadable(folder, ec.message());
        return false;
    }
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 0) program = fs::path(argv[0]).filename().string();
    int inputs = 0;
    bool all = true;
    for (int i = 1; i < argc; ++i) {
        const fs::path path = argv[i];
        std::error_code ec;
        all =
            (fs::is_directory(path, ec) ? replayFolder(path, inputs) : replay(path, inputs)) && all;
    }
    std::cout << inputs << " inputs replayed\n";
    return all ? 0 : 2;
}
