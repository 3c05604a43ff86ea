/*
 * Makes a mosaic video from the command line: the arguments become Options, and Run sets up a
 * Session without a window and hands it to CreateVideoMosaic. Parse checks what can be judged from
 * the text alone, and Run checks size and codec against their lists. The session is filled in an
 * order that matters: table, codec and width before the video is opened, height and frame count
 * after it. VideoCliHost supplies the name and draws the frame bar, and Ctrl-C reaches it through
 * the `interrupted` flag. RunVideoCommand turns exceptions into exit codes.
 */
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/CliUiHost.h"
#include "cli/Commands.h"
#include "cli/OptionValue.h"
#include "model/ColourTable.h"
#include "outputs/VideoMosaic.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Numeric.h"
#include "platform/VideoCodecs.h"
#include "shell/Session.h"
#include "shell/SizeCommands.h"
#include "shell/TableCommands.h"
#include "shell/VideoCommands.h"

namespace tessarium::cli {

namespace {

constexpr const char* kUsage =
    "usage: tessarium-cli video INPUT [options]\n"
    "Makes a mosaic video: frames 20 to 20 + N of the video INPUT (any video FFmpeg reads) are each made into a\n"
    "mosaic like a still picture and written as an AVI file at the input's frame rate.\n"
    "  --frames N            frames to extract after frame 20 (default: a quarter of the video's frames)\n"
    "  --size W              output width in pixels, one of 800, 1024, 1280, 1360, 1366, 1440, 1600, 1920,\n"
    "                        2048, 2560 (default 1280); pixels per stud = round(W / studs) cut to a multiple of 4\n"
    "  --codec NAME          the AVI codec by encoder name, four-character code or description\n"
    "                        (default: Microsoft Video 1, msvideo1); --list-codecs lists them\n"
    "  --out NAME            the video file (\".avi\" is added); without a folder it goes to the current folder\n"
    "                        (default: INPUT's name with \"_mosaic\")\n"
    "  --table FILE          colour table or project file to use (default: the built-in table)\n"
    "  --width N             studs across (16..1296, default 48)\n"
    "  --height N            studs down (default: from the video's aspect)\n"
    "  --accuracy M|H|X      one pixel, 3 x 3 or 5 x 5 pixels per stud (default M)\n"
    "  --workers N           frames made side by side (default: one per core, at most 4; 1: one after another)\n"
    "  --list-codecs         list the codecs and exit\n"
    "Ctrl-C stops after the frame being written and leaves a playable video of the frames so far.\n"
    "Exit codes: 0 done, 1 failed (the reason is on stderr), 2 wrong command line, 3 cancelled.\n";

// Set by the signal handler and read by ProgressWindowCancelled. Nothing sets it back to 0, so it
// serves one run per process.
volatile std::sig_atomic_t interrupted = 0;

// Only sets the flag, because printing or closing files is not allowed inside a signal handler.
void OnInterrupt(int) { interrupted = 1; }

// The command-line host of the video: the name comes from --out, the progress window is a bar of frames on
// the terminal, and Ctrl-C is its Cancel.
class VideoCliHost : public CliUiHost {
public:
    explicit VideoCliHost(std::string name) : CliUiHost(false), name_(std::move(name)) {}

    bool AskText(const std::string&, const std::string&, std::string& value) override {
        value = name_;
        return true;
    }
    void OpenProgressWindow(const std::string&, const std::string&, const std::string&, int maximum) override {
        maximum_ = maximum;
        terminal_ = isatty(STDERR_FILENO) != 0;
    }
    void SetProgressWindow(int value) override {
        ++frames_;
        if (!terminal_) return;
        // Both ends count. With kFirstVideoFrame at 20, as the usage text has it, and a maximum of
        // 30, total is 11, and after 3 frames filled is 3 * 40 / 11 = 10 of 40 marks.
        const int total = maximum_ - kFirstVideoFrame + 1;
        const int width = 40;
        const int filled = total > 0 ? frames_ * width / total : width;
        // The limit matters for the dots as well: with more frames than expected, a negative rest
        // would become a huge size_t.
        std::string bar(static_cast<size_t>(std::min(filled, width)), '#');
        bar.append(static_cast<size_t>(width - std::min(filled, width)), '.');
        std::fprintf(stderr, "\r[%s] frame %d, %d of %d", bar.c_str(), value, frames_, total);
        std::fflush(stderr);
    }
    bool ProgressWindowCancelled() override { return interrupted != 0; }
    void CloseProgressWindow() override {
        if (terminal_ && frames_ > 0) std::fprintf(stderr, "\n");
    }
    // The frame bar stands for the gauge as well.
    void SetProgress(int, int) override {}

private:
    std::string name_;
    int maximum_ = 0, frames_ = 0;
    bool terminal_ = false;
};

// For frames, width and height -1 means "not given". The ranges in Parse start at 1 or 16, so Run
// can tell by testing for above 0.
struct Options {
    std::string input, out, codec, table;
    int frames = -1, size = 1280, width = -1, height = -1, workers = 0;
    char accuracy = 'M';
    bool listCodecs = false;
};

int Number(const std::string& option, const std::string& text, int low, int high) {
    int value = 0;
    if (!ParseInt(text, value) || value < low || value > high)
        throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + text + "\"");
    return value;
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // Called only in the branch that matched, because the call moves `i`; a flag such as
        // --list-codecs must not call it, or it would swallow the next argument.
        auto value = [&]() -> std::string { return TakeOptionValue(argc, argv, i); };
        // The upper limit keeps the last frame number, kFirstVideoFrame + N, at 65535 or less.
        if (arg == "--frames") o.frames = Number(arg, value(), 1, 65535 - kFirstVideoFrame);
        else if (arg == "--size") o.size = Number(arg, value(), 1, 100000);
        else if (arg == "--codec") o.codec = value();
        else if (arg == "--out") o.out = value();
        else if (arg == "--table") o.table = value();
        else if (arg == "--width") o.width = Number(arg, value(), 16, 1296);
        else if (arg == "--height") o.height = Number(arg, value(), 16, 1296);
        else if (arg == "--workers") o.workers = Number(arg, value(), 1, 64);
        else if (arg == "--list-codecs") o.listCodecs = true;
        else if (arg == "--accuracy") {
            const std::string a = value();
            if (a != "M" && a != "H" && a != "X") throw UsageError("--accuracy takes M, H or X, not \"" + a + "\"");
            o.accuracy = a[0];
        } else if (!arg.empty() && arg[0] == '-') {
            throw UsageError("unknown option " + arg);
        } else if (o.input.empty()) {
            o.input = arg;
        } else {
            throw UsageError("one video only, not also \"" + arg + "\"");
        }
    }
    if (o.input.empty() && !o.listCodecs) throw UsageError("name the video to make a mosaic of");
    return o;
}

std::string Lowered(std::string text) {
    // tolower needs a value in the unsigned char range, and a plain char may be negative for bytes
    // above 127, hence the inner cast.
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// Gives the position in VideoOutputSizes(), not the width itself, for the session's videoSize.
// Parse lets any number up to 100000 through, so a width such as 1000 is refused only here.
int SizeIndex(int width) {
    for (int i = 0; i < kVideoOutputSizeCount; ++i)
        if (VideoOutputSizes()[static_cast<size_t>(i)].width == width) return i;
    throw UsageError("--size " + std::to_string(width) +
                     " is not an output width: use 800, 1024, 1280, 1360, 1366, 1440, 1600, 1920, 2048 or 2560");
}

// Encoder names have to match exactly, while four-character codes and descriptions match in any
// letter case; the first codec that fits by one of the three wins.
int CodecIndex(const std::vector<VideoCodec>& codecs, const std::string& wanted) {
    const std::string folded = Lowered(wanted);
    for (size_t i = 0; i < codecs.size(); ++i) {
        const VideoCodec& c = codecs[i];
        if (c.encoder == wanted || Lowered(c.fourcc) == folded || Lowered(c.description) == folded)
            return static_cast<int>(i);
    }
    throw UsageError("--codec " + wanted + " is not an AVI codec here (see --list-codecs)");
}

int Run(const Options& o) {
    const std::vector<VideoCodec>& codecs = AviVideoCodecs();
    if (o.listCodecs) {
        for (const VideoCodec& c : codecs)
            std::printf("%-4s  %-16s %s\n", c.fourcc.c_str(), c.encoder.c_str(), c.description.c_str());
        return 0;
    }
    // For the input "clips/boat.mp4" this gives "boat_mosaic" without a folder part, so the video
    // goes to the current folder and not beside the input.
    std::filesystem::path out = o.out.empty()
                                    ? std::filesystem::path(std::filesystem::path(o.input).stem().string() + "_mosaic")
                                    : std::filesystem::path(o.out);
    // The ending is added to the name later, so "boat.avi" is cut to "boat" first.
    if (out.extension() == ".avi") out.replace_extension();
    const int size = SizeIndex(o.size);

    VideoCliHost host(out.filename().string());
    Session session;
    session.ui = &host;
    session.folders = ResolveFolders();
    session.folders.results = out.has_parent_path() ? out.parent_path().string() : std::string(".");
    std::error_code madeFolder;
    std::filesystem::create_directories(session.folders.results, madeFolder);
    if (madeFolder) {
        std::fprintf(stderr, "tessarium-cli: the folder \"%s\" cannot be made (%s)\n", session.folders.results.c_str(),
                     madeFolder.message().c_str());
        return 1;
    }
    session.texts.Load(session.folders.program + "/Languages/English.lan");
    // Written even when --table is given, because it also serves as the previous table.
    const std::string builtin = WriteBuiltinTable(session.folders.work);
    session.tableFile = o.table.empty() ? builtin : o.table;
    session.previousTableFile = builtin;
    if (!o.table.empty()) {
        if (std::string problem = RegularFileProblem(o.table); !problem.empty()) {
            std::fprintf(stderr, "tessarium-cli: the colour table \"%s\" %s\n", o.table.c_str(), problem.c_str());
            return 1;
        }
    }
    if (!ReadTableFile(session, session.tableFile)) return 1;
    session.startupComplete = true;
    FillVideoCodecs(session);
    if (!o.codec.empty()) session.videoCodec = CodecIndex(codecs, o.codec);
    MainControls& c = session.controls;
    if (o.width > 0) c.studsAcross = o.width;
    c.accuracy = o.accuracy == 'H' ? Accuracy::H : o.accuracy == 'X' ? Accuracy::X : Accuracy::M;
    c.autoSave = false;
    session.panels.videoSize = size;
    session.video.workers = o.workers;

    if (!OpenVideoFile(session, o.input)) return 1;
    // Comes after the video is open, because the height otherwise follows the video's aspect;
    // autoHeight is switched off before SizeChange so that the given height counts.
    if (o.height > 0) {
        c.autoHeight = false;
        c.studsDown = o.height;
        SizeChange(session, SizeSource::VerSize);
    }
    if (o.frames > 0) session.panels.frameCount = o.frames;

    // The handler is in place only while the frames are made. Outside this stretch nothing looks
    // at `interrupted`, so there Ctrl-C has to keep its default effect of ending the program.
    std::signal(SIGINT, OnInterrupt);
    const RunStatus status = CreateVideoMosaic(session);
    std::signal(SIGINT, SIG_DFL);
    if (status.status == CommandStatus::Failed) return 1;
    std::printf("%s\n", session.view.activityText.c_str());
    if (status.status == CommandStatus::Cancelled) {
        std::fprintf(stderr, "tessarium-cli: the video was cancelled; the frames so far are written\n");
        return 3;
    }
    return 0;
}

}  // namespace

int RunVideoCommand(int argc, char** argv) {
    // Looks through the whole line before Parse does, so --help works beside wrong options too.
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    // UsageError is also a std::exception, so its handler has to stand first, or a wrong command
    // line would return 1 without the usage. SizeIndex and CodecIndex throw it from Run, which is
    // why Run is inside the block as well.
    try {
        return Run(Parse(argc, argv));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "tessarium-cli video: %s\n%s", error.what(), kUsage);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessarium-cli video: %s\n", error.what());
        return 1;
    }
}

}  // namespace tessarium::cli
