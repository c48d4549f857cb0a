// Saved animations, written to a recording writer: the frames in order, each
// its own picture in one square, and an export stopped by a cancel, a
// frame that fails or a writer that fails abandons its file.
#include "animation/AnimationExport.h"
#include "commands/FormCommands.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "render/ExplorerRenderer.h"
#include "support/ArrayFiles.h"
#include "support/TempFolder.h"

#include <QGuiApplication>
#include <QImage>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvx::Result;
using kvx::testing::TempFolder;

constexpr int kX = 13;
constexpr int kY = 11;
const QSize kSize(480, 260);

// Keeps a copy of every frame and the calls it had, as "write write finish".
class RecordingWriter : public kvx::AnimationWriter {
public:
    Result<void> write(const kvx::VideoFrame& frame) override
    {
        QImage image(kSize, QImage::Format_RGB32);
        for (int y = 0; y < kSize.height(); ++y) {
            std::memcpy(image.scanLine(y), frame.pixels + y * frame.wordsPerRow,
                static_cast<std::size_t>(kSize.width()) * 4);
        }
        frames.push_back(image);
        calls += "write ";
        if (afterWrite) {
            return afterWrite(frames.size());
        }
        return {};
    }
    Result<void> finish() override
    {
        calls += "finish";
        return {};
    }
    void abandon() override { calls += "abandon"; }
    std::uint64_t framesWritten() const override { return frames.size(); }

    std::vector<QImage> frames;
    std::string calls;
    // Run after each write with the frames written so far.
    std::function<Result<void>(std::size_t)> afterWrite;
};

// A bump of height `weight` moved along i by `shift`, 0 on the grid's border,
// so that the ground's outline lies at height 0 in every frame.
double bump(int i, int j, double weight, double shift)
{
    if (i == 0 || j == 0 || i == kX - 1 || j == kY - 1) {
        return 0.0;
    }
    const double x = i / double(kX - 1) - 0.35 - shift;
    const double y = j / double(kY - 1) - 0.5;
    return weight * std::exp(-20 * (x * x + y * y));
}

std::string planeBytes(double weight, double shift)
{
    std::string data;
    for (int i = 0; i < kX; ++i) {
        for (int j = 0; j < kY; ++j) {
            kvx::testing::appendValue(data, bump(i, j, weight, shift));
        }
    }
    return kvx::testing::npyBytes("<f8", false, {kX, kY}, data);
}

// Heights of the four frames: the second the tallest.
constexpr double kWeights[] = {1.0, 2.0, 1.5, 0.5};

// The coloured pixels' bounds in the wireframe's place of a frame: its
// lines, not the black and grey of its axes.
QRect drawnBounds(const QImage& frame)
{
    const QRect place = kvx::render::explorerLayout(kSize).wireframe;
    QRect bounds;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) {
            const QRgb pixel = frame.pixel(x, y);
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel)) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

} // namespace

class AnimationExportTest : public QObject {
    Q_OBJECT

private slots:
    void framesComeInOrderEachItsOwnPictureInOneSquare();
    void theCaptionNamesTheFrame();
    void aRegionAndAZoomAreThoseOfACroppedSeries();
    void aStoppedExportAbandonsTheFile_data();
    void aStoppedExportAbandonsTheFile();

private:
    // The plan of the series f-0.npy … f-3.npy, normalized on the series'
    // scale, drawn without hidden lines so that the whole ground shows.
    std::unique_ptr<kvx::FramePlan> seriesPlan(kvx::animation::AnimationOptions& options,
        const std::string& crop = {}, int dataX = kX, int dataY = kY);

    TempFolder m_folder;
};

std::unique_ptr<kvx::FramePlan> AnimationExportTest::seriesPlan(
    kvx::animation::AnimationOptions& options, const std::string& crop, int dataX, int dataY)
{
    for (int k = 0; k < 4; ++k) {
        m_folder.write("f-" + std::to_string(k) + ".npy", planeBytes(kWeights[k], 0.1 * k));
    }
    kvx::SilentStatus status;
    kvx::FormModel form{status};
    kvx::startUp(form);
    form.setText(kvx::TextField::DataX, std::to_string(dataX));
    form.setText(kvx::TextField::DataY, std::to_string(dataY));
    form.setText(kvx::TextField::InputFileName, m_folder.file("f-*.npy") + crop);
    form.select(kvx::OptionButton::RealValue);
    form.setChecked(kvx::CheckBox::Normalization, true);
    form.setChecked(kvx::CheckBox::DBTransformation, false);
    form.setChecked(kvx::CheckBox::HiddenLine, false);
    const kvx::RequestOutcome oneFrame = kvx::overviewRequest(form, kvx::OverviewMode::OverviewDrawOnly);
    if (!oneFrame) {
        qWarning("%s", oneFrame.error().c_str());
        return nullptr;
    }
    kvx::FrameChoice choice;
    choice.range = "all";
    Result<std::unique_ptr<kvx::FramePlan>> plan = kvx::framePlan(*oneFrame, choice);
    if (!plan) {
        qWarning("%s", plan.error().c_str());
        return nullptr;
    }
    options.path = m_folder.file("out.mp4");
    options.size = kSize;
    options.view = oneFrame->view;
    return std::move(*plan);
}

void AnimationExportTest::framesComeInOrderEachItsOwnPictureInOneSquare()
{
    kvx::animation::AnimationOptions options;
    const std::unique_ptr<kvx::FramePlan> plan = seriesPlan(options);
    QVERIFY(plan != nullptr);
    QCOMPARE(plan->size(), std::uint64_t{4});
    RecordingWriter all;
    std::string told;
    const kvx::KindedResult<std::uint64_t> written = kvx::animation::writeAnimation(*plan, options, all,
        [&told](kvx::animation::AnimationStage stage, std::uint64_t done, std::uint64_t count) {
            told += (stage == kvx::animation::AnimationStage::Scale ? "scale " : "frame ")
                + std::to_string(done) + "/" + std::to_string(count) + " ";
        });
    QVERIFY2(written.has_value(), written ? "" : written.error().message.c_str());
    QCOMPARE(*written, std::uint64_t{4});
    QCOMPARE(all.calls, std::string("write write write write finish"));
    QCOMPARE(told,
        std::string("scale 1/4 scale 2/4 scale 3/4 scale 4/4 frame 1/4 frame 2/4 frame 3/4 frame 4/4 "));

    // The ground's outline, at height 0, lands on the same pixels in every
    // frame: the left, right and near corners. The tallest frame reaches
    // above the others.
    const QRect first = drawnBounds(all.frames[0]);
    QVERIFY(!first.isEmpty());
    for (std::size_t k = 0; k < all.frames.size(); ++k) {
        const QRect bounds = drawnBounds(all.frames[k]);
        QCOMPARE(bounds.left(), first.left());
        QCOMPARE(bounds.right(), first.right());
        QCOMPARE(bounds.bottom(), first.bottom());
        if (k > 0) {
            QVERIFY2(all.frames[k] != all.frames[k - 1], "each frame draws its own plane");
        }
        // Its axes: dark grey ticks and numbers where the lines are blue and green.
        int black = 0;
        const QRect place = kvx::render::explorerLayout(kSize).wireframe;
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x) {
                const QRgb pixel = all.frames[k].pixel(x, y);
                black += qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) && qRed(pixel) < 128;
            }
        }
        QVERIFY(black > 20);
    }
    for (const std::size_t k : {std::size_t{0}, std::size_t{2}, std::size_t{3}}) {
        QVERIFY(drawnBounds(all.frames[1]).top() < drawnBounds(all.frames[k]).top());
    }

    // Every other frame from the second: the same pictures as those frames
    // of the whole run, in their order.
    options.first = 1;
    options.step = 2;
    RecordingWriter some;
    QVERIFY(kvx::animation::writeAnimation(*plan, options, some).has_value());
    QCOMPARE(some.frames.size(), std::size_t{2});
    QVERIFY(some.frames[0] == all.frames[1]);
    QVERIFY(some.frames[1] == all.frames[3]);

    // Frames the run does not have write nothing.
    options.last = 4;
    RecordingWriter beyond;
    const kvx::KindedResult<std::uint64_t> refused = kvx::animation::writeAnimation(*plan, options, beyond);
    QVERIFY(!refused.has_value());
    QVERIFY(refused.error().kind == kvx::FailureKind::Failed);
    QCOMPARE(refused.error().message,
        std::string("Frames 1 to 4 by 2 cannot be saved: the run has frames 0 to 3"));
    QCOMPARE(beyond.calls, std::string("abandon"));
}

// A region of every frame, zoomed, as the Explorer shows it: the figures of
// the series cropped to the region, zoomed alike, with axes that start
// where the region does.
void AnimationExportTest::aRegionAndAZoomAreThoseOfACroppedSeries()
{
    kvx::animation::AnimationOptions options;
    const std::unique_ptr<kvx::FramePlan> plan = seriesPlan(options);
    QVERIFY(plan != nullptr);
    options.region = kvx::GridRegion{3, 10, 2, 9};
    options.wireframeZoom = kvx::zoomedAbout({}, 1.6, 0.3, 0.6);
    options.contourMapZoom = kvx::zoomedAbout({}, 2.5, 0.5, 0.5);
    RecordingWriter region;
    QVERIFY(kvx::animation::writeAnimation(*plan, options, region).has_value());

    kvx::animation::AnimationOptions croppedOptions;
    const std::unique_ptr<kvx::FramePlan> cropped = seriesPlan(croppedOptions, "[2:10,1:9]", 8, 8);
    QVERIFY(cropped != nullptr);
    croppedOptions.wireframeZoom = options.wireframeZoom;
    croppedOptions.contourMapZoom = options.contourMapZoom;
    // Its axes start where the region does, two points in along x and one
    // along y, by themselves: a point keeps its coordinates in a crop.
    QCOMPARE(croppedOptions.view.axes.firstI, std::int64_t{2});
    QCOMPARE(croppedOptions.view.axes.firstJ, std::int64_t{1});
    RecordingWriter file;
    QVERIFY(kvx::animation::writeAnimation(*cropped, croppedOptions, file).has_value());
    kvx::animation::AnimationOptions wholeOptions;
    const std::unique_ptr<kvx::FramePlan> whole = seriesPlan(wholeOptions);
    RecordingWriter unzoomed;
    QVERIFY(kvx::animation::writeAnimation(*whole, wholeOptions, unzoomed).has_value());

    QCOMPARE(region.frames.size(), std::size_t{4});
    const kvx::render::ExplorerLayout layout = kvx::render::explorerLayout(kSize);
    for (std::size_t k = 0; k < 4; ++k) {
        // The captions differ: the input, and max i and j numbered as the whole grid.
        for (const QRect& place : {layout.wireframe, layout.contourMap}) {
            QVERIFY(region.frames[k].copy(place) == file.frames[k].copy(place));
            QVERIFY(region.frames[k].copy(place) != unzoomed.frames[k].copy(place));
        }
    }
}

void AnimationExportTest::theCaptionNamesTheFrame()
{
    std::string data;
    for (int k = 0; k < kX * kY * 3; ++k) {
        kvx::testing::appendValue(data, 0.5 + k % 7);
    }
    m_folder.write("run.npy", kvx::testing::npyBytes("<f8", false, {kX, kY, 3}, data));
    std::string complexData;
    for (int k = 0; k < kX * kY * 2; ++k) {
        kvx::testing::appendValue(complexData, 0.5 + k % 5);
    }
    m_folder.write("wave.npy", kvx::testing::npyBytes("<c16", false, {kX, kY}, complexData));
    kvx::SilentStatus status;
    kvx::FormModel form{status};
    kvx::startUp(form);
    form.setText(kvx::TextField::DataX, std::to_string(kX));
    form.setText(kvx::TextField::DataY, std::to_string(kY));
    const struct {
        std::string input;
        kvx::OptionButton quantity;
        kvx::FrameChoice choice;
        std::string caption; // of the second frame, after the folder
    } cases[] = {
        {"run.npy[:,:,0]", kvx::OptionButton::RealValue, {"all", std::nullopt, false, std::nullopt},
            "run.npy[:,:,1]   frame 1 (2 of 3)"},
        {"wave.npy", kvx::OptionButton::RealPart, {std::nullopt, 4, false, std::nullopt},
            "wave.npy   frame 1 (2 of 4)   φ 90°"},
    };
    for (const auto& c : cases) {
        form.setText(kvx::TextField::InputFileName, m_folder.file(c.input));
        form.select(c.quantity);
        const kvx::RequestOutcome oneFrame = kvx::overviewRequest(form, kvx::OverviewMode::OverviewDrawOnly);
        QVERIFY2(oneFrame.has_value(), oneFrame ? "" : oneFrame.error().c_str());
        Result<std::unique_ptr<kvx::FramePlan>> plan = kvx::framePlan(*oneFrame, c.choice);
        QVERIFY2(plan.has_value(), plan ? "" : plan.error().c_str());
        const std::string caption = kvx::animation::frameCaption(**plan, 1, (*plan)->request(1).inputText);
        QCOMPARE(caption, m_folder.file(c.caption));
    }
}

void AnimationExportTest::aStoppedExportAbandonsTheFile_data()
{
    QTest::addColumn<int>("stopAfter"); // frames written when it stops
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message"); // how the export's failure starts
    QTest::newRow("cancelled") << 2 << "cancel"
                               << "Cancelled";
    QTest::newRow("writer fails") << 3 << "fail"
                                  << "Cannot write out.mp4: No space left on device";
    // The third file is damaged after the pass over the frames.
    QTest::newRow("frame fails") << 2 << "damage"
                                 << "f-2.npy";
}

void AnimationExportTest::aStoppedExportAbandonsTheFile()
{
    QFETCH(int, stopAfter);
    QFETCH(QString, how);
    QFETCH(QString, message);
    kvx::animation::AnimationOptions options;
    const std::unique_ptr<kvx::FramePlan> plan = seriesPlan(options);
    QVERIFY(plan != nullptr);
    std::atomic<bool> cancelled = false;
    RecordingWriter writer;
    writer.afterWrite = [&](std::size_t written) -> Result<void> {
        if (how == "cancel" && written == static_cast<std::size_t>(stopAfter)) {
            cancelled = true;
        }
        if (how == "fail" && written == static_cast<std::size_t>(stopAfter)) {
            writer.abandon(); // as a writer does when it fails
            return kvx::failure("Cannot write out.mp4: No space left on device");
        }
        if (how == "damage" && written == 1) {
            m_folder.write("f-2.npy", "\x93NUMPY damaged");
        }
        return {};
    };
    const kvx::KindedResult<std::uint64_t> result
        = kvx::animation::writeAnimation(*plan, options, writer, {}, &cancelled);
    QVERIFY(!result.has_value());
    QVERIFY2(
        QString::fromStdString(result.error().message).contains(message), result.error().message.c_str());
    // Only a cancel is told apart from a failure, by its kind.
    QCOMPARE(result.error().kind == kvx::FailureKind::Cancelled, how == "cancel");
    QCOMPARE(writer.frames.size(), static_cast<std::size_t>(stopAfter));
    QVERIFY2(writer.calls.ends_with("abandon") && writer.calls.find("finish") == std::string::npos,
        writer.calls.c_str());
}

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    AnimationExportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AnimationExportTest.moc"
