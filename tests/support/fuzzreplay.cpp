// Runs a fuzz target's entry point over the files of its corpus folders, once each,
// as libFuzzer's -runs=0 does (an empty input first), without libFuzzer: the
// AddressSanitizer tree replays the committed corpora with its own build of the
// libraries, so CI needs no fuzz build. A finding ends the process through the
// sanitizer; the file being run is named on stderr before it runs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool collect(const std::filesystem::path& root, std::vector<std::filesystem::path>& files)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(root, error)) {
        files.push_back(root);
        return true;
    }
    std::filesystem::recursive_directory_iterator it(root, error), end;
    for (; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) files.push_back(it->path());
    }
    if (error) std::fprintf(stderr, "fuzz replay: cannot read %s: %s\n", root.c_str(), error.message().c_str());
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue; // a libFuzzer option, which a replay has no use for
        if (!collect(argv[i], files)) return 2;
    }
    std::sort(files.begin(), files.end());

    const uint8_t none = 0;
    LLVMFuzzerTestOneInput(&none, 0);
    for (const auto& file : files) {
        // A buffer of the input's exact size, so that reading past it is a heap overflow as
        // under libFuzzer.
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        std::vector<uint8_t> input(error ? 0 : size);
        std::ifstream in(file, std::ios::binary);
        if (error || !in.read(reinterpret_cast<char*>(input.data()), static_cast<std::streamsize>(input.size()))) {
            std::fprintf(stderr, "fuzz replay: cannot read %s\n", file.c_str());
            return 2;
        }
        std::fprintf(stderr, "fuzz replay: %s\n", file.c_str());
        LLVMFuzzerTestOneInput(input.empty() ? &none : input.data(), input.size());
    }
    std::fprintf(stderr, "fuzz replay: %zu inputs\n", files.size() + 1);
    return 0;
}
