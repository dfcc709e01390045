// replace_file_writer PATH MEGABYTES BYTE: replaces PATH with MEGABYTES MiB of
// BYTE through replaceFileWith, writing "." to standard output after each MiB,
// so that a test can kill it at a known moment. Exit code 0 on success.
#include "fileio/ReplaceFile.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const long megabytes = std::atol(argv[2]);
    const std::string chunk(std::size_t{1} << 20, argv[3][0]);
    try {
        sorvin::replaceFileWith(argv[1], [&](sorvin::ReplaceSink& sink) {
            for (long i = 0; i < megabytes; ++i) {
                sink.write(chunk);
                if (::write(STDOUT_FILENO, ".", 1) != 1)
                    std::abort();
            }
        });
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}
