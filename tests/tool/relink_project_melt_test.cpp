// The proof of a relinked project is that the editors' own engine loads it: real clips
// rendered by melt, projects shaped as two editors write them, the footage moved, and the
// count of producers that MLT fails to load going from each one that moved to the one the
// tool reports missing.
#include <cstdio>
#include <filesystem>
#include <set>

#include "tests/tool/support/tool_test.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

class RelinkProjectMeltTest : public ToolTest {
protected:
    // Runs melt with `arguments`; its standard error. `drawing`: on a virtual display of
    // its own, without which MLT draws no title at all.
    std::string Melt(const std::vector<std::string> &arguments, bool drawing = false)
    {
        // About one melt in a hundred, on a busy machine, never starts its work: its main
        // thread waits for a consumer that has already gone, and nothing is written. Such
        // a run is ended past a bound far beyond any run's time (a second or so) and made
        // again; a run that ends, however it ends, is the answer.
        std::vector<std::string> bounded = {"--signal=KILL", "20", KORVANE_MELT_PROGRAM};
        bounded.insert(bounded.end(), arguments.begin(), arguments.end());
        constexpr int kKilledPastTheBound = 128 + 9;
        const std::string display = Tree().Path("display");
        if (drawing) {
            fs::create_directories(display);
            bounded.insert(bounded.begin(), {KORVANE_VIRTUAL_DISPLAY_SCRIPT, display, "/usr/bin/timeout"});
        }
        ProgramRun run;
        for (int attempt = 0; attempt < 3; ++attempt) {
            // No display: the stand-in that MLT puts for a producer it fails to load would
            // look for one, and end the program where the display named is none.
            run = RunProgram(drawing ? "/bin/sh" : "/usr/bin/timeout", bounded, "",
                             {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, Tree().Path("run"));
            if (run.exitCode != kKilledPastTheBound)
                break;
        }
        EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
        return run.errorOutput;
    }

    void Render(const std::string &producer, const std::string &path, const std::vector<std::string> &options)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::vector<std::string> arguments = {producer, "out=4", "-consumer", "avformat:" + path};
        arguments.insert(arguments.end(), options.begin(), options.end());
        Melt(arguments);
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
    }

    // The producers of `project` that MLT fails to load, by their resource, and the files
    // that its filters fail to open: it says so of each, once for each time it reads the
    // project or for each frame.
    std::set<std::string> FailingProducers(const std::string &project)
    {
        const std::string said = Melt({project, "-consumer", "null", "real_time=-1", "terminate_on_pause=1"});
        std::set<std::string> failing;
        const std::string failed = "failed to load producer \"";
        for (size_t at = said.find(failed); at != std::string::npos; at = said.find(failed, at + 1)) {
            const size_t start = at + failed.size();
            failing.insert(said.substr(start, said.find('"', start) - start));
        }
        // "[lut3d @ 0x...] /path/look.cube: No such file or directory", and then of the same
        // failure "[filter avfilter.lut3d] Cannot init scale filter: No such file or directory"
        const std::string notOpened = ": No such file or directory";
        for (size_t at = said.find(notOpened); at != std::string::npos; at = said.find(notOpened, at + 1)) {
            const size_t start = said.rfind("] ", at) + 2;
            if (said[start] == '/')
                failing.insert(said.substr(start, at - start));
        }
        return failing;
    }

    // Whether the first frame of `project`, drawn 64 pixels square, is red at its middle.
    bool ShowsRedAtItsMiddle(const std::string &project)
    {
        const std::string frame = Tree().Path("frame.rgb");
        fs::remove(frame);
        Melt({project, "out=0", "-consumer", "avformat:" + frame, "f=rawvideo", "vcodec=rawvideo", "pix_fmt=rgb24",
              "s=64x64", "an=1"},
             true);
        const std::string pixels = ReadBytes(frame);
        constexpr size_t kMiddle = (32 * 64 + 32) * 3;
        return pixels.size() >= kMiddle + 3 && pixels.substr(kMiddle, 3) == "\xFF\0\0"s;
    }

    // md5sum's hash of the file at `path`, which is under the size that the editors hash
    // by its ends alone.
    static std::string Md5sum(const std::string &path)
    {
        std::FILE *pipe = popen(("md5sum < '" + path + "'").c_str(), "r");
        char digest[33] = {};
        const size_t read = std::fread(digest, 1, 32, pipe);
        pclose(pipe);
        return std::string(digest, read);
    }
};

std::string Property(const std::string &name, const std::string &value)
{
    return "<property name=\"" + name + "\">" + value + "</property>";
}

// A project of `producers` (id and body), each played for two frames.
std::string Project(const std::string &rootAttribute, const std::vector<std::pair<std::string, std::string>> &producers)
{
    std::string project = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mlt LC_NUMERIC=\"C\" version=\"7.12.0\"" +
                          rootAttribute + " producer=\"main\">\n";
    std::string entries;
    for (const auto &[id, body] : producers) {
        project += " " + body + "\n";
        entries += "<entry producer=\"" + id + "\" in=\"0\" out=\"1\"/>";
    }
    return project + " <playlist id=\"track\">" + entries +
           "</playlist>\n <tractor id=\"main\" in=\"0\" out=\"20\"><track producer=\"track\"/></tractor>\n</mlt>\n";
}

TEST_F(RelinkProjectMeltTest, MeltLoadsEveryProducerThatTheRelinkFound)
{
    const std::string footage = Tree().Path("old/Footage");
    const std::string clip = footage + "/Day 1/clip.mp4", proxy = footage + "/proxy/clip.mp4",
                      take = footage + "/Day 2/take.mp4", other = footage + "/Day 2/other.mp4",
                      gone = footage + "/gone.mp4";
    for (const std::string &video : {clip, proxy, take, other, gone})
        Render("color:red", video, {"vcodec=mpeg4", "an=1"});
    // A look's LUT: black to black, every other corner of the cube to itself.
    WriteBytes(footage + "/luts/look.cube", "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n");
    Render("tone:", footage + "/sound/tone.wav", {});
    for (const char *frame : {"img_00001.png", "img_00002.png"}) {
        fs::create_directories(footage + "/seq");
        Melt({"color:blue", "out=0", "-consumer", "avformat:" + footage + "/seq/" + frame, "f=image2", "vcodec=png"});
    }

    // One editor's: a proxied clip with its size and hash, a sound under the project's
    // root, a clip that will be gone, and a colour.
    const std::string kdenlive = Tree().Path("projects/edit.kdenlive");
    WriteBytes(kdenlive, Project(" root=\"" + Tree().Path("old") + "\"",
                                 {{"1", "<chain id=\"1\">" + Property("resource", proxy) +
                                            Property("kdenlive:proxy", proxy) + Property("kdenlive:originalurl", clip) +
                                            Property("kdenlive:file_size", std::to_string(fs::file_size(clip))) +
                                            Property("kdenlive:file_hash", Md5sum(clip)) +
                                            Property("mlt_service", "avformat") + "</chain>"},
                                  {"2", "<chain id=\"2\">" + Property("resource", "Footage/sound/tone.wav") +
                                            Property("mlt_service", "avformat") + "</chain>"},
                                  {"3", "<chain id=\"3\">" + Property("resource", gone) +
                                            Property("mlt_service", "avformat") + "</chain>"},
                                  {"4", "<producer id=\"4\">" + Property("resource", "black") +
                                            Property("mlt_service", "color") + "</producer>"}}));
    // The other's: a clip with its hash and a LUT, the same clip at half speed, an image
    // sequence, a clip with options for its demuxer, and one in MLT's attribute form.
    const std::string shotcut = Tree().Path("projects/cut.mlt");
    WriteBytes(
        shotcut,
        Project("", {{"a", "<producer id=\"a\">" + Property("resource", take) + Property("shotcut:hash", Md5sum(take)) +
                               Property("shotcut:caption", "take.mp4") + Property("mlt_service", "avformat") +
                               "<filter>" + Property("mlt_service", "avfilter.lut3d") +
                               Property("av.file", footage + "/luts/look.cube") + "</filter></producer>"},
                     {"d", "<producer id=\"d\">" + Property("resource", other + "\\?probesize=5000000") +
                               Property("mlt_service", "avformat") + "</producer>"},
                     {"e", "<producer id=\"e\" resource=\"" + clip + "\" mlt_service=\"avformat\"/>"},
                     {"b", "<producer id=\"b\">" + Property("resource", "0.5:" + take) +
                               Property("warp_resource", take) + Property("mlt_service", "timewarp") + "</producer>"},
                     {"c", "<producer id=\"c\">" + Property("resource", footage + "/seq/img_%05d.png?begin=1") +
                               Property("mlt_service", "pixbuf") + "</producer>"}}));
    for (const std::string &project : {kdenlive, shotcut})
        EXPECT_EQ(FailingProducers(project), std::set<std::string>()) << project;

    // The footage goes to a new disk, but for one clip.
    fs::create_directories(Tree().Path("new"));
    fs::rename(footage, Tree().Path("new/Footage"));
    fs::remove(Tree().Path("new/Footage/gone.mp4"));
    const size_t failingBefore = FailingProducers(kdenlive).size() + FailingProducers(shotcut).size();
    EXPECT_EQ(failingBefore, 9u);

    const ProgramRun run = Run({"relink", "--no-dialog", "--in-place", "--search", Tree().Path("new/Footage"),
                                "--report", Tree().Path("report"), kdenlive, shotcut});
    EXPECT_EQ(run.exitCode, 1) << run.errorOutput; // the one gone
    const std::string report = ReadBytes(Tree().Path("report"));
    const size_t missing = Occurrences(report, "\tmissing\t");
    EXPECT_EQ(missing, 1u) << report;
    EXPECT_EQ(FailingProducers(kdenlive), std::set<std::string>{gone});
    EXPECT_EQ(FailingProducers(shotcut), std::set<std::string>());
    EXPECT_EQ(FailingProducers(kdenlive).size() + FailingProducers(shotcut).size(), missing);
    // Relative under the root, and the sequence's pattern as it was spelled.
    EXPECT_NE(ReadBytes(kdenlive).find(Property("resource", "../new/Footage/sound/tone.wav")), std::string::npos);
    EXPECT_NE(ReadBytes(shotcut).find(Property("resource", Tree().Path("new/Footage/seq/img_%05d.png?begin=1"))),
              std::string::npos);
    // The demuxer's options after the new path.
    EXPECT_NE(ReadBytes(shotcut).find(
                  Property("resource", Tree().Path("new/Footage/Day 2/other.mp4") + "\\?probesize=5000000")),
              std::string::npos);
}

// A title's XML as the editor keeps it in a project's text.
std::string EscapedAsText(const std::string &xml)
{
    std::string escaped;
    for (const char c : xml)
        escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return escaped;
}

TEST_F(RelinkProjectMeltTest, MeltDrawsATitlesImageFromWhereTheRelinkFoundIt)
{
    // A red image over the whole of a title whose own background is black.
    const std::string image = Tree().Path("old/Art/logo & co.png");
    fs::create_directories(fs::path(image).parent_path());
    Melt({"color:red", "out=0", "-consumer", "avformat:" + image, "f=image2", "vcodec=png"});
    ASSERT_TRUE(fs::is_regular_file(image));
    const std::string title =
        "<kdenlivetitle width=\"64\" height=\"64\" out=\"1\"><item type=\"QGraphicsPixmapItem\" z-index=\"1\">"
        "<position x=\"0\" y=\"0\"><transform>1,0,0,0,1,0,0,0,1</transform></position><content url=\"" +
        Tree().Path("old/Art/logo &amp; co.png") + "\"/></item><background color=\"0,0,0,255\"/></kdenlivetitle>";
    const std::string project = Tree().Path("projects/title.kdenlive");
    WriteBytes(project, Project("", {{"t", "<producer id=\"t\">" + Property("mlt_service", "kdenlivetitle") +
                                               Property("xmldata", EscapedAsText(title)) + "</producer>"}}));
    EXPECT_TRUE(ShowsRedAtItsMiddle(project));

    fs::create_directories(Tree().Path("new"));
    fs::rename(Tree().Path("old/Art"), Tree().Path("new/Art"));
    EXPECT_FALSE(ShowsRedAtItsMiddle(project));

    const ProgramRun run = Run({"relink", "--no-dialog", "--in-place", "--search", Tree().Path("new"), "--report",
                                Tree().Path("report"), project});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(Occurrences(ReadBytes(Tree().Path("report")), "\tfound\t"), 1u) << ReadBytes(Tree().Path("report"));
    EXPECT_TRUE(ShowsRedAtItsMiddle(project));
}

} // namespace
