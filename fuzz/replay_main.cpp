// Runs a fuzz target once over every file of the given corpus folders (and
// over single files), without libFuzzer: the tests use it to replay the
// committed corpora under the sanitizers on every build.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void RunFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    // Targets that need files write them into a folder of this run's own,
    // removed at the end.
    std::string scratch = (std::filesystem::temp_directory_path() / "yunbi-replay-XXXXXX").string();
    if (::mkdtemp(scratch.data()) == nullptr) return 1;
    ::setenv("TMPDIR", scratch.c_str(), 1);
    std::size_t runs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path, ec))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                RunFile(file);
                ++runs;
            }
        } else if (std::filesystem::is_regular_file(path, ec)) {
            RunFile(path);
            ++runs;
        }
    }
    // The empty input is always worth a run.
    LLVMFuzzerTestOneInput(nullptr, 0);
    std::printf("%zu inputs replayed\n", runs + 1);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return 0;
}
