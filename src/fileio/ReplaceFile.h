#pragma once

#include "fileio/FileOps.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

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

// Replaces (or creates) the file at `path` with `content`: the bytes go to a
// temporary file in the same folder, are flushed to disk, take the old file's
// permissions, and only then is the temporary file renamed over the target. A
// symbolic link is written through to the file it names. At no moment does the
// target hold a partial content; on failure the temporary file is removed.
// what() is "ファイル <path> を作成できません" or "ストリームへの書き込みエラー"
// (UTF-8, the path's bytes as given).
void replaceFile(const std::string& path, std::string_view content,
                 FileOps& ops = FileOps::system());

// Takes the bytes for the temporary file, in order; false once a write failed.
using ContentSink = std::function<bool(std::string_view bytes)>;
// The same replacement for content made piece by piece (a printed document):
// `produce` hands its bytes to the sink and returns false when it failed, which
// leaves the old file as it was.
void replaceFileWith(const std::string& path,
                     const std::function<bool(const ContentSink&)>& produce,
                     FileOps& ops = FileOps::system());

} // namespace sorvin
