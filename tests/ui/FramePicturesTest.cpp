// A run over frames with the Explorer's pictures, as the batch tool makes
// it, without the tool: the pass, each frame's Overview, each frame's
// picture, then the animation, told to the front end in that order; the
// first failure stops the run before the animation.
#include "animation/FramePictures.h"
#include "commands/FormCommands.h"
#include "figures/ListedFigureWindows.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "support/ArrayFiles.h"
#include "support/TempFolder.h"

#include <QtTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvx::Result;
using kvx::testing::TempFolder;

// Takes frames and tells its calls, as "write write finish".
class RecordingWriter : public kvx::AnimationWriter {
public:
    // Each call only appends to calls and succeeds, so the order of writes, finish and abandon can
    // be compared as one string.
    Result<void> write(const kvx::VideoFrame&) override
    {
        calls += "write ";
        ++frames;
        return {};
    }
    Result<void> finish() override
    {
        calls += "finish";
        return {};
    }
    void abandon() override { calls += "abandon"; }
    std::uint64_t framesWritten() const override { return frames; }

    std::string calls;
    std::uint64_t frames = 0;
};

// What the run told the front end, one word or two each.
class RecordingSteps : public kvx::animation::FramePictureSteps {
public:
    void written(const std::string& path) override
    {
        // Only the file name is kept, so the expected steps do not depend on the temporary
        // folder's path.
        told.push_back(std::filesystem::path(path).filename().string());
    }
    Result<void> drawn(kvx::ListedFigureWindows&, std::uint64_t number) override
    {
        told.push_back("drawn " + std::to_string(number));
        return {};
    }
    std::string profilePath(std::uint64_t) override { return {}; }
    void framesDone(std::uint64_t done, std::uint64_t count) override
    {
        told.push_back(std::to_string(done) + "/" + std::to_string(count));
    }
    void scanned(std::uint64_t done, std::uint64_t) override
    {
        told.push_back("scan " + std::to_string(done));
    }
    void framesStart() override { told.push_back("start"); }
    // Picture paths are built from folder, which the second test points at a folder that does not
    // exist.
    std::string imagePath(std::uint64_t number) override
    {
        return folder + "/e-" + std::to_string(number) + ".png";
    }

    std::string folder;
    std::vector<std::string> told;
};

} // namespace

class FramePicturesTest : public QObject {
    Q_OBJECT

private slots:
    void theStepsComeInTheRunsOrder();
    void aPictureThatCannotBeSavedStopsTheRunBeforeTheAnimation();

private:
    // Frames 0 and 1 of a series of two NumPy files, drawn small.
    std::unique_ptr<kvx::FramePlan> plan(kvx::animation::FramePictures& ask);

    TempFolder m_folder;
    RecordingWriter m_writer;
};

std::unique_ptr<kvx::FramePlan> FramePicturesTest::plan(kvx::animation::FramePictures& ask)
{
    // Two files, f-0 and f-1, each 5 by 4 doubles; value p of file k is (k + 1) * (p % 7), so
    // value 10 of file 1 is 2 * 3 = 6 and the two frames differ.
    for (int k = 0; k < 2; ++k) {
        std::string data;
        for (int p = 0; p < 5 * 4; ++p) {
            kvx::testing::appendValue(data, static_cast<double>((k + 1) * (p % 7)));
        }
        m_folder.write("f-" + std::to_string(k) + ".npy", kvx::testing::npyBytes("<f8", false, {5, 4}, data));
    }
    kvx::SilentStatus status;
    kvx::FormModel form{status};
    kvx::startUp(form);
    form.setText(kvx::TextField::DataX, "5");
    form.setText(kvx::TextField::DataY, "4");
    // The wildcard matches both files, which makes the input a series of two frames; DataX and
    // DataY match the 5 by 4 shape.
    form.setText(kvx::TextField::InputFileName, m_folder.file("f-*.npy"));
    form.select(kvx::OptionButton::RealValue);
    form.select(kvx::OptionButton::OneFigure);
    form.setChecked(kvx::CheckBox::Normalization, true);
    form.setChecked(kvx::CheckBox::DBTransformation, false);
    const kvx::RequestOutcome oneFrame = kvx::overviewRequest(form, kvx::OverviewMode::OverviewDrawOnly);
    // A failure in the single-frame request or in the frame plan returns nullptr, which each test
    // checks before running.
    if (!oneFrame) {
        return nullptr;
    }
    kvx::FrameChoice choice;
    // "all" takes every frame of the series, here frames 0 and 1.
    choice.range = "all";
    Result<std::unique_ptr<kvx::FramePlan>> planned = kvx::framePlan(*oneFrame, choice);
    if (!planned) {
        return nullptr;
    }
    // The pictures and the animation both use 160 by 96 and the view of the single-frame request.
    ask.images = kvx::animation::FrameImages{QSize(160, 96), oneFrame->view, {}, 1, std::nullopt};
    kvx::animation::AnimationOptions animation;
    animation.path = m_folder.file("a.gif");
    animation.size = QSize(160, 96);
    animation.view = oneFrame->view;
    ask.animation = animation;
    // The writer is a member of the test object, so the calls of an earlier test are cleared
    // before each run.
    m_writer.calls.clear();
    ask.writer = &m_writer;
    return std::move(*planned);
}

void FramePicturesTest::theStepsComeInTheRunsOrder()
{
    kvx::animation::FramePictures ask;
    const std::unique_ptr<kvx::FramePlan> frames = plan(ask);
    QVERIFY(frames != nullptr);
    ask.overviews.overview = true;
    RecordingSteps steps;
    steps.folder = m_folder.path().string();
    const Result<void> run = kvx::animation::runFramePictures(*frames, ask, steps);
    QVERIFY2(run.has_value(), run ? "" : run.error().c_str());
    // A scan step per file, then the Overview pass, then the pictures, then the animation, each
    // opened by start and counted out of 2; the animation's file is reported last.
    const std::vector<std::string> expected = {"scan 1", "scan 2", "start", "drawn 0", "1/2", "drawn 1",
        "2/2", "start", "e-0.png", "1/2", "e-1.png", "2/2", "start", "1/2", "2/2", "a.gif"};
    QCOMPARE(steps.told, expected);
    // Two frames written, then finished, and never abandoned.
    QCOMPARE(m_writer.calls, std::string("write write finish"));
    QVERIFY(std::filesystem::file_size(m_folder.file("e-1.png")) > 0);
}

void FramePicturesTest::aPictureThatCannotBeSavedStopsTheRunBeforeTheAnimation()
{
    kvx::animation::FramePictures ask;
    const std::unique_ptr<kvx::FramePlan> frames = plan(ask);
    QVERIFY(frames != nullptr);
    ask.overviews.overview = false;
    RecordingSteps steps;
    // This folder is never created, so the first picture, e-0.png, cannot be written.
    steps.folder = m_folder.file("missing");
    const Result<void> run = kvx::animation::runFramePictures(*frames, ask, steps);
    QVERIFY(!run.has_value());
    QVERIFY2(
        run.error().starts_with("Cannot write " + m_folder.file("missing/e-0.png")), run.error().c_str());
    // Without the Overview or a profile only the pass and the pictures ran.
    QCOMPARE(steps.told, (std::vector<std::string>{"scan 1", "scan 2", "start"}));
    // The writer saw no call at all, not even abandon, since the run stopped before the animation
    // began.
    QCOMPARE(m_writer.calls, std::string());
}

QTEST_MAIN(FramePicturesTest)
#include "FramePicturesTest.moc"
