#pragma once

#include "fileio/FileOps.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace sorvin {

// A file could not be replaced; the old file is untouched.
class ReplaceFileError : public std::runtime_error {
public:
    enum class Stage {
        Create, // no temporary file could be made beside the target, or not renamed over it
        Write   // the content could not be written or flushed in full
    };
    ReplaceFileError(Stage stage, std::string path);
    Stage stage() const { return m_stage; }
    const std::string& path() const { return m_path; }

private:
    Stage m_stage;
    std::string m_path;
};

// Receives the new content piece by piece; write() throws ReplaceFileError(Write) on failure.
class ReplaceSink {
public:
    virtual ~ReplaceSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

// Replaces (or creates) the file at `path` with the bytes that `produce` hands
// to the sink, as often as it likes. The bytes go to a private temporary file in
// the same folder that no other process can see until it is complete; it is
// flushed to disk, takes the old file's owner and permissions (a new file gets
// `newFileMode` under the umask), and only then is renamed over the target. A
// symbolic link is written through to the file it names. A target the user may
// not write is refused and left alone. At no moment does the target hold a
// partial content. If `produce` throws, the target is untouched, nothing is
// left beside it, and the exception propagates.
// what() is "ファイル <path> を作成できません" or "ストリームへの書き込みエラー"
// (UTF-8, the path's bytes as given).
void replaceFileWith(const std::string& path, const std::function<void(ReplaceSink&)>& produce,
                     mode_t newFileMode = 0666, FileOps& ops = FileOps::system());

// replaceFileWith() for a content that is at hand whole.
void replaceFile(const std::string& path, std::string_view content,
                 FileOps& ops = FileOps::system());

} // namespace sorvin
