// Runs every file of the given folders (or the given files) through the named fuzz target once, in name order, so
// that a corpus replays as an ordinary test in builds without libFuzzer. A crash or sanitizer report fails the
// run. Every target is linked in, each under an entry point of its own (fuzz/CMakeLists.txt).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#define QUILLORY_FUZZ_TARGET(name) extern "C" int QuilloryFuzz_##name(const uint8_t* data, size_t size);
#include "fuzz_targets.inc"
#undef QUILLORY_FUZZ_TARGET

namespace {

struct FuzzTarget {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

constexpr FuzzTarget kTargets[] = {
#define QUILLORY_FUZZ_TARGET(name) {#name, QuilloryFuzz_##name},
#include "fuzz_targets.inc"
#undef QUILLORY_FUZZ_TARGET
};

}  // namespace

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const FuzzTarget* target = nullptr;
    if (argc >= 2) {
        for (const FuzzTarget& t : kTargets) {
            if (std::strcmp(argv[1], t.name) == 0) target = &t;
        }
    }
    if (argc < 3 || !target) {
        std::fprintf(stderr, "usage: %s TARGET FOLDER_OR_FILE...\ntargets:", argv[0]);
        for (const FuzzTarget& t : kTargets) std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        const fs::path arg = argv[i];
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            for (fs::directory_iterator it(arg, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
                if (it->is_regular_file(ec)) inputs.push_back(it->path());
            }
        } else if (fs::is_regular_file(arg, ec)) {
            inputs.push_back(arg);
        } else {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 2;
        }
        if (ec) {
            std::fprintf(stderr, "%s: %s\n", argv[i], ec.message().c_str());
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "%s: cannot read\n", input.c_str());
            return 2;
        }
        target->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    return 0;
}
