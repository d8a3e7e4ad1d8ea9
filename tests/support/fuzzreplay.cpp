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
#include <iterator>
#include <string>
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
    if (error) {
        std::fprintf(stderr, "fuzz replay: cannot read %s: %s\n", root.c_str(), error.message().c_str());
        return false;
    }
    for (; it != end; it.increment(error)) {
        if (error) break;
        if (it->is_regular_file(error)) files.push_back(it->path());
    }
    if (error) {
        std::fprintf(stderr, "fuzz replay: cannot read %s: %s\n", root.c_str(), error.message().c_str());
        return false;
    }
    return true;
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
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.eof() && in.fail()) {
            std::fprintf(stderr, "fuzz replay: cannot read %s\n", file.c_str());
            return 2;
        }
        std::fprintf(stderr, "fuzz replay: %s\n", file.c_str());
        // A copy of its own, so that reading past the input is a heap overflow as under libFuzzer.
        std::vector<uint8_t> input(bytes);
        LLVMFuzzerTestOneInput(input.empty() ? &none : input.data(), input.size());
    }
    std::fprintf(stderr, "fuzz replay: %zu inputs\n", files.size() + 1);
    return 0;
}
