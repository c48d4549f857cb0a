// Save Animation on a screen of device pixel ratio 2: the dialog offers the
// Explorer's picture in device pixels, as sharp as the screen shows it.
#include "commands/FileChooser.h"
#include "model/StatusReporter.h"
#include "ui/AppFont.h"
#include "ui/SaveAnimation.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

#include <vector>

namespace {

// Records what the dialog was asked to offer, and cancels.
class RecordingChooser : public kvx::FileChooser {
public:
    std::optional<std::string> chooseFile(const kvx::FileDialogRequest& /*request*/) override
    {
        return std::nullopt;
    }
    std::optional<kvx::AnimationChoice> chooseAnimation(const kvx::AnimationRequest& request) override
    {
        requests.push_back(request);
        return std::nullopt;
    }
    std::vector<kvx::AnimationRequest> requests;
};

} // namespace

class HiDpiAnimationTest : public QObject {
    Q_OBJECT

private slots:
    void offersTheSizeInDevicePixels();
};

void HiDpiAnimationTest::offersTheSizeInDevicePixels()
{
    QWidget window;
    window.resize(700, 350);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.devicePixelRatioF(), 2.0);
    kvx::ui::AnimationAsk ask;
    ask.size = QSize(701, 351);
    RecordingChooser chooser;
    kvx::SilentStatus status;
    kvx::ui::saveAnimation(window, ask, chooser, status);
    QCOMPARE(chooser.requests.size(), std::size_t{1});
    QCOMPARE(chooser.requests.front().width, 1402);
    QCOMPARE(chooser.requests.front().height, 702);
}

int main(int argc, char* argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    kvx::ui::applyAppearance(app);
    HiDpiAnimationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HiDpiAnimationTest.moc"
