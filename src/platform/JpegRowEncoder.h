#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/AtomicFile.h"
#include "platform/Image.h"

namespace tessarium {

// (Implemented in ImageIO.cpp, beside the JPEG writer it drives.)
// Encodes a JPEG of a picture while the picture is still being drawn: rows are read only once RowsFinal has
// said they are final (rows become final from the top down). The file appears at `path`, replaced atomically,
// only when Finish succeeds; an encoder destroyed before (the drawing stopped, the result is not saved) leaves
// `path` as it was. The picture must keep its size and place in memory from the first RowsFinal call on.
// Throws PlatformError when no file can be made beside `path`.
class JpegRowEncoder {
public:
    JpegRowEncoder(const Image& image, const std::string& path, int quality);
    ~JpegRowEncoder();
    JpegRowEncoder(const JpegRowEncoder&) = delete;
    JpegRowEncoder& operator=(const JpegRowEncoder&) = delete;

    const std::string& Path() const { return path_; }
    // Rows 0 .. rows - 1 are final; may be called from any thread.
    void RowsFinal(int rows);
    // Every row is final: waits for the encoding and puts the file in place. Throws PlatformError on failure.
    void Finish();
    // The same without putting the file in place: the written file is handed over, and appears at `path` only
    // by its Commit (so it can be put in place together with other files). Called once, instead of Finish.
    std::unique_ptr<AtomicFileWriter> FinishStaged();

private:
    void StartEncoder();   // with mutex_ held

    const Image& image_;
    std::string path_;
    int quality_;
    std::unique_ptr<AtomicFileWriter> file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int rowsFinal_ = 0;
    bool aborted_ = false;
    std::string failure_;   // set by the encoder thread, read after it is joined
    std::thread encoder_;
};

}  // namespace tessarium
