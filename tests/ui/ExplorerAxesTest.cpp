// The Explorer's axes on its pictures: tick labels and legends written as
// text into a saved SVG, no two texts overlapping and none leaving the
// picture, and the status line saying why a field cannot be used.
#include "commands/FormCommands.h"
#include "explorer/AxisEdges.h"
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "figures/FigureZoom.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "render/AxisLayout.h"
#include "render/ExplorerRenderer.h"
#include "render/FigureImageFile.h"
#include "support/ScriptedFileChooser.h"
#include "support/TempFolder.h"
#include "ui/EM.h"
#include "ui/ExplorerWindow.h"

#include <QAction>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using kvx::TextField;

// A bump of nx x ny real values, `height` at its top.
std::string bumpFile(int nx, int ny, double height = 1.0)
{
    // The first line holds the two counts. Then come nx * ny values, one to a line, with j running
    // fastest inside each i. nx and ny of at least 2 keep the divisions below finite.
    std::string text = std::to_string(nx) + " " + std::to_string(ny) + "\n";
    for (int i = 1; i <= nx; ++i) {
        for (int j = 1; j <= ny; ++j) {
            // x and y run from -0.5 to 0.5 across the grid. For nx = 41, i = 1 gives -0.5, i = 21
            // gives 0 and i = 41 gives 0.5.
            const double x = (i - 1.0) / (nx - 1) - 0.5;
            const double y = (j - 1.0) / (ny - 1) - 0.5;
            // The value is height at the centre, where x = y = 0. At a corner x² + y² = 0.5, so it
            // falls to height * exp(-4), about 0.018 * height. std::to_string writes it with six
            // decimals.
            text += std::to_string(height * std::exp(-8 * (x * x + y * y))) + "\n";
        }
    }
    // With the counts line, the text has nx * ny + 1 lines.
    return text;
}

// Every text element of an SVG file, as written.
QStringList svgTexts(const QByteArray& svg)
{
    QStringList texts;
    // Only text elements with no child elements match, since the capture stops at the first '<'.
    // What is captured is taken as written: entities are not decoded.
    const QRegularExpression text(R"(<text[^>]*>([^<]*)</text>)");
    for (auto match = text.globalMatch(QString::fromUtf8(svg)); match.hasNext();) {
        // Trimming keeps padding around a label out of the comparisons below.
        texts << match.next().captured(1).trimmed();
    }
    return texts;
}

} // namespace

// QtTest runs each private slot as a test and calls init before every one, so each test starts
// from a fresh form and folder. A slot named with _data supplies the rows of the test of the same
// name.
class ExplorerAxesTest : public QObject {
    Q_OBJECT

private slots:
    // Rebuilds the folder and the form, then sets a 41 x 31 bump with axes in micrometres.
    void init();
    void savedSvgWritesTicksAndLegendsAsText();
    void textsNeitherOverlapNorLeaveThePicture_data();
    void textsNeitherOverlapNorLeaveThePicture();
    void zoomedFiguresDrawOnlyTheTicksOfTheirShownEdges();
    void placedTextsKeepApartInsideTheirRoom_data();
    void placedTextsKeepApartInsideTheirRoom();
    void theScaleOfValuesHasTicksAlongItsLength_data();
    void theScaleOfValuesHasTicksAlongItsLength();
    void aFieldThatIsNoNumberGivesTheIndexAxes();
    void theExplorersStatusLineSaysWhichFieldIsWrong();

private:
    // Keeps the loaded data beside the picture drawn from it, since explorerAxes and sceneOf need
    // both.
    struct Shown {
        std::shared_ptr<const kvx::ExplorerData> data;
        kvx::ExplorerPicture picture;
    };
    // Builds the overview request from the current form, loads its data and draws the picture. A
    // failure ends the whole run.
    Shown show();
    // The scene points into the picture's wireframe and contour map, so it is only used while
    // `shown` lives.
    [[nodiscard]] kvx::render::ExplorerScene sceneOf(const Shown& shown) const;
    // x from -3 to 3 and y from -2 to 2: both axes' ends meet at a corner.
    void centredAxes();

    // Held by pointer so that init can replace them before each test.
    std::unique_ptr<kvx::testing::TempFolder> m_folder;
    // Declared before m_form: it is built first and destroyed last, so it outlives the form it is
    // given to.
    kvx::SilentStatus m_status;
    std::unique_ptr<kvx::FormModel> m_form;
};

void ExplorerAxesTest::init()
{
    // A new folder for each test, so files written by one test never reach the next.
    m_folder = std::make_unique<kvx::testing::TempFolder>();
    m_form = std::make_unique<kvx::FormModel>(m_status);
    kvx::startUp(*m_form);
    // The file written here holds 41 by 31 values, so DataX is 41 and DataY is 31 to match
    // bumpFile's two counts.
    m_form->setText(TextField::InputFileName, m_folder->write("bump.dat", bumpFile(41, 31)));
    m_form->setText(TextField::DataY, "31");
    m_form->setText(TextField::DataX, "41");
    m_form->setText(TextField::OutputFileName, m_folder->file("out"));
    // x from -0.4 to 0.4, y from 0 to 1.5.
    m_form->setText(TextField::RealValueX, "-0.4");
    // From -0.4, 40 steps of 0.02 reach 0.4. On y, 30 steps of 0.05 from 0 reach 1.5.
    m_form->setText(TextField::ReducedRateX, "0.02");
    m_form->setText(TextField::RealValueY, "0");
    m_form->setText(TextField::ReducedRateY, "0.05");
    // The μ in both legends is what savedSvgWritesTicksAndLegendsAsText counts as a separate text.
    m_form->setText(TextField::LegendX, "x (\u03bcm)");
    m_form->setText(TextField::LegendY, "y (\u03bcm)");
}

ExplorerAxesTest::Shown ExplorerAxesTest::show()
{
    const kvx::RequestOutcome request = kvx::overviewRequest(*m_form, kvx::OverviewMode::OverviewDrawOnly);
    if (!request) {
        // qFatal stops the process, not only this test, so a form that cannot be requested ends
        // every remaining test.
        qFatal("%s", request.error().c_str());
    }
    // Reads the input file the form names, with the request's settings.
    kvx::ExplorerLoad loaded = kvx::loadExplorerData(*request);
    if (!loaded) {
        qFatal("%s", loaded.error().c_str());
    }
    Shown shown;
    // The picture keeps no copy of the data, so the shared data is stored in `shown` for later
    // use.
    shown.data = *loaded;
    const kvx::ValueGrid& grid = shown.data->grid;
    // The picture is drawn from the loaded grid with the request's view.
    shown.picture = kvx::drawExplorerPicture(
        grid, request->view, kvx::explorerCoordinates(grid, request->view.viewing, 1.0));
    return shown;
}

void ExplorerAxesTest::centredAxes()
{
    // -3 + 40 * 0.15 = 3. On y, -2 + 30 * 0.1333333 = 1.999999, just short of 2.
    m_form->setText(TextField::RealValueX, "-3");
    m_form->setText(TextField::ReducedRateX, "0.15");
    m_form->setText(TextField::RealValueY, "-2");
    m_form->setText(TextField::ReducedRateY, "0.1333333");
}

kvx::render::ExplorerScene ExplorerAxesTest::sceneOf(const Shown& shown) const
{
    kvx::render::ExplorerScene scene;
    scene.wireframe = &shown.picture.wireframe->list();
    scene.contourMap = &shown.picture.contourMap->list();
    // The axes come from both the data and the picture, so the scene needs the whole Shown.
    scene.axes = kvx::explorerAxes(*shown.data, shown.picture);
    return scene;
}

void ExplorerAxesTest::savedSvgWritesTicksAndLegendsAsText()
{
    const Shown shown = show();
    // A 900 x 480 SVG of both figures. Its text elements are read back below.
    const QByteArray svg = kvx::render::drawingBytes(
        kvx::render::ExplorerDrawing(sceneOf(shown), QSize(900, 480)), kvx::render::ImageFormat::Svg, 1);
    const QStringList texts = svgTexts(svg);
    // Both legends twice: by the map's axes and the wireframe's. The
    // writer splits a text where its font changes, so "μ" stands alone.
    QCOMPARE(texts.count("x ("), 2);
    QCOMPARE(texts.count("y ("), 2);
    // Each legend is drawn twice and holds one μ, which makes four.
    QCOMPARE(texts.count(QString::fromUtf8("\u03bc")), 4);
    // Round values in the fields' units, on x, y and the scale of values.
    for (const char* label : {"-0.2", "0.2", "0.5", "1"}) {
        QVERIFY2(texts.contains(label), qPrintable(texts.join(" | ")));
    }
    // Every other text is a number written plainly: no rounding noise.
    const QRegularExpression plain(R"(^-?\d{1,3}(\.\d{1,2})?$)");
    int numbers = 0;
    for (const QString& text : texts) {
        // The legend pieces are skipped. "m)" is what follows the μ in each legend.
        if (!QStringList{"x (", "y (", QString::fromUtf8("\u03bc"), "m)"}.contains(text)) {
            QVERIFY2(plain.match(text).hasMatch(), qPrintable(text));
            ++numbers;
        }
    }
    // At least twelve numbers over both figures, which rules out axes left almost bare.
    QVERIFY(numbers >= 12);
}

void ExplorerAxesTest::textsNeitherOverlapNorLeaveThePicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("azimuthal");
    QTest::addColumn<QString>("elevation");
    QTest::addColumn<QString>("scaleX");
    // Each row changes the window size, the view angles and the x scale.
    QTest::newRow("wide, turned") << QSize(900, 480) << "225"
                                  << "45"
                                  << "0.02";
    // With a scale of 123456.789, x runs from -0.4 to -0.4 + 40 * 123456.789, about 4938271, so
    // the labels are long.
    QTest::newRow("small, long labels") << QSize(260, 170) << "200"
                                        << "30"
                                        << "123456.789";
    // An elevation of 90 looks straight down. With a scale of 1E-07, x spans only 4E-07 in all.
    QTest::newRow("plan view") << QSize(640, 360) << "180"
                               << "90"
                               << "1E-07";
    // A negative scale makes x fall from -0.4 to -0.4 - 40 * 3 = -120.4.
    QTest::newRow("tall") << QSize(300, 640) << "300"
                          << "10"
                          << "-3";
}

void ExplorerAxesTest::textsNeitherOverlapNorLeaveThePicture()
{
    QFETCH(QSize, size);
    QFETCH(QString, azimuthal);
    QFETCH(QString, elevation);
    QFETCH(QString, scaleX);
    // The fields are set before show, which builds its request from the form.
    m_form->setText(TextField::Azimuthal, azimuthal.toStdString());
    m_form->setText(TextField::Elevation, elevation.toStdString());
    m_form->setText(TextField::ReducedRateX, scaleX.toStdString());
    const Shown shown = show();
    const kvx::ExplorerAxes axes = kvx::explorerAxes(*shown.data, shown.picture);
    const kvx::render::ExplorerLayout layout = kvx::render::explorerLayout(size);
    const QRect picture(QPoint(0, 0), size);
    // One set of coordinates, the wireframe's, serves both figures in this test.
    const kvx::UserCoordinates coordinates = shown.picture.wireframe->list().coordinates();
    std::vector<kvx::render::AxisText> texts;
    // The wireframe draws whole axis lines, while the map draws only ticks.
    for (const auto& [place, edges, lines] :
        {std::tuple{layout.wireframe, axes.wireframe, kvx::render::AxisLines::Drawn},
            std::tuple{layout.contourMap, axes.contourMap, kvx::render::AxisLines::Ticks}}) {
        const kvx::render::FigureAxesDrawing drawing
            = kvx::render::layOutFigureAxes(place, coordinates, edges, lines, picture);
        // Both figures must draw some lines, so a layout that draws nothing fails here.
        QVERIFY(!drawing.lines.empty());
        texts.insert(texts.end(), drawing.texts.begin(), drawing.texts.end());
    }
    // At least four texts across both figures, so the checks below have something to check.
    QVERIFY(texts.size() >= 4);
    for (std::size_t a = 0; a < texts.size(); ++a) {
        // Each text must lie wholly inside the picture and off the caption, and it is compared
        // once with every later text for overlap.
        QVERIFY2(QRectF(picture).contains(texts[a].box), qPrintable(texts[a].text));
        QVERIFY2(!texts[a].box.intersects(QRectF(layout.caption)), qPrintable(texts[a].text));
        for (std::size_t b = a + 1; b < texts.size(); ++b) {
            QVERIFY2(
                !texts[a].box.intersects(texts[b].box), qPrintable(texts[a].text + " over " + texts[b].text));
        }
    }
}

// Zoomed in, a figure's edges run out of its square: what lies beyond is
// neither drawn nor labelled, so no tick strays into the margins or over
// the other figure.
void ExplorerAxesTest::zoomedFiguresDrawOnlyTheTicksOfTheirShownEdges()
{
    // The unzoomed picture supplies the axes, and only its coordinates are zoomed below.
    const Shown shown = show();
    const kvx::ExplorerAxes axes = kvx::explorerAxes(*shown.data, shown.picture);
    const QSize size(900, 480);
    const kvx::render::ExplorerLayout layout = kvx::render::explorerLayout(size);
    const QRect picture(QPoint(0, 0), size);
    const kvx::UserCoordinates whole = shown.picture.wireframe->list().coordinates();
    // The test passes only if the ticks stay near their squares at both magnifications.
    for (const double magnification : {1.0, 3.0}) {
        // About a point off the middle: the far edges leave the square.
        const kvx::UserCoordinates zoomed
            = kvx::zoomedCoordinates(whole, kvx::zoomedAbout({}, magnification, 0.3, 0.7));
        std::size_t ticks = 0;
        for (const auto& [place, edges, lines] :
            {std::tuple{layout.wireframe, axes.wireframe, kvx::render::AxisLines::Drawn},
                std::tuple{layout.contourMap, axes.contourMap, kvx::render::AxisLines::Ticks}}) {
            const kvx::render::FigureAxesDrawing drawing
                = kvx::render::layOutFigureAxes(place, zoomed, edges, lines, picture);
            // Ticks reach a few pixels out of the square, no more.
            const QRectF near = QRectF(place).adjusted(-8, -8, 8, 8);
            for (const QLineF& line : drawing.lines) {
                QVERIFY2(near.contains(line.p1()) && near.contains(line.p2()),
                    qPrintable(QString("%1,%2 to %3,%4 at %5 times")
                                   .arg(line.x1())
                                   .arg(line.y1())
                                   .arg(line.x2())
                                   .arg(line.y2())
                                   .arg(magnification)));
            }
            ticks += drawing.lines.size();
        }
        // At least one tick must be drawn across both figures, so clipping cannot pass simply by
        // drawing nothing.
        QVERIFY(ticks > 0);
    }
}

void ExplorerAxesTest::placedTextsKeepApartInsideTheirRoom_data()
{
    // The `scale` column is passed to layOutExplorerAxes as its last argument, along with the
    // size.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("azimuthal");
    QTest::addColumn<QString>("elevation");
    QTest::addColumn<double>("magnification");
    QTest::addColumn<double>("scale");
    // The front corner, where x's -3 and y's -2 meet.
    QTest::newRow("corner") << QSize(1280, 640) << "225"
                            << "45" << 1.0 << 1.0;
    // The same corner, with the layout's scale at 2.
    QTest::newRow("corner, scale 2") << QSize(1280, 640) << "225"
                                     << "45" << 1.0 << 2.0;
    QTest::newRow("small window, scale 2") << QSize(640, 320) << "225"
                                           << "45" << 1.0 << 2.0;
    // The scale of values' labels lie across the square's left side: moved out.
    QTest::newRow("window at 200 %") << QSize(700, 331) << "225"
                                     << "45" << 1.0 << 2.0;
    // Turned to 300 degrees and lower, at a scale of 1.5.
    QTest::newRow("turned, scale 1.5") << QSize(900, 480) << "300"
                                       << "30" << 1.0 << 1.5;
    // Zoomed: the edges run past the squares, titles and labels with them.
    QTest::newRow("zoomed") << QSize(1280, 640) << "225"
                            << "45" << 3.0 << 1.0;
    QTest::newRow("zoomed, scale 2") << QSize(900, 480) << "225"
                                     << "45" << 2.0 << 2.0;
    // Looked at from straight above, and zoomed.
    QTest::newRow("zoomed, plan view") << QSize(900, 480) << "180"
                                       << "90" << 2.0 << 1.0;
}

// Every label and title lies inside its figure's room, on one side of the
// square's frame, and keeps its spacing from every other text.
void ExplorerAxesTest::placedTextsKeepApartInsideTheirRoom()
{
    QFETCH(QSize, size);
    QFETCH(QString, azimuthal);
    QFETCH(QString, elevation);
    QFETCH(double, magnification);
    QFETCH(double, scale);
    // centredAxes sets x from -3 to 3 and y from -2 to 2, and the row then sets the view angles.
    centredAxes();
    m_form->setText(TextField::Azimuthal, azimuthal.toStdString());
    m_form->setText(TextField::Elevation, elevation.toStdString());
    const Shown shown = show();
    const kvx::ExplorerAxes axes = kvx::explorerAxes(*shown.data, shown.picture);
    const kvx::render::ExplorerLayout layout = kvx::render::explorerLayout(size);
    const QRect picture(QPoint(0, 0), size);
    // The zoom is centred on (0.35, 0.65). Both figures get the same zoom but each keeps its own
    // coordinates.
    const kvx::FigureZoom zoom = kvx::zoomedAbout({}, magnification, 0.35, 0.65);
    const kvx::render::ExplorerAxesDrawing drawing = kvx::render::layOutExplorerAxes(layout,
        {kvx::zoomedCoordinates(shown.picture.wireframe->list().coordinates(), zoom),
            kvx::zoomedCoordinates(shown.picture.contourMap->list().coordinates(), zoom)},
        axes, size, scale);
    std::vector<kvx::render::AxisText> texts;
    for (const auto& [place, figure] :
        {std::pair{layout.wireframe, drawing.wireframe}, std::pair{layout.contourMap, drawing.contourMap}}) {
        // Each text is checked against its own figure's room, as axisTextRoom gives it for that
        // square in this picture.
        const QRectF room = kvx::render::axisTextRoom(place, picture);
        for (const kvx::render::AxisText& text : figure.texts) {
            QVERIFY2(room.contains(text.box), qPrintable(text.text + " leaves its room"));
            QVERIFY2(
                !kvx::render::crossesFrame(text.box, place), qPrintable(text.text + " lies on the frame"));
            QVERIFY2(!text.box.intersects(QRectF(layout.caption)), qPrintable(text.text));
        }
        texts.insert(texts.end(), figure.texts.begin(), figure.texts.end());
    }
    // At least eight texts across both figures, labels and titles together.
    QVERIFY(texts.size() >= 8);
    for (std::size_t a = 0; a < texts.size(); ++a) {
        for (std::size_t b = a + 1; b < texts.size(); ++b) {
            const double spacing
                = texts[a].title || texts[b].title ? kvx::render::kTitleSpacing : kvx::render::kLabelSpacing;
            // Just under the spacing: boxes exactly that far apart pass.
            const double reach = spacing - 0.01;
            // Growing one box by `reach` on every side and testing it against the other checks the
            // gap in every direction at once.
            QVERIFY2(!texts[a].box.adjusted(-reach, -reach, reach, reach).intersects(texts[b].box),
                qPrintable(texts[a].text + " by " + texts[b].text));
        }
    }
}

void ExplorerAxesTest::theScaleOfValuesHasTicksAlongItsLength_data()
{
    // Each row sets the bump's height, the elevation and the scale passed to the layout.
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("elevation");
    QTest::addColumn<double>("scale");
    QTest::newRow("0 to 1") << 1.0 << "45" << 1.0;
    QTest::newRow("0 to 1, scale 2") << 1.0 << "45" << 2.0;
    QTest::newRow("0 to 1, low") << 1.0 << "30" << 1.0;
    // A height of 25 gives the values a range of 0 to 25.
    QTest::newRow("0 to 25") << 25.0 << "45" << 1.0;
}

// The scale of values is short and upright: its labels are a line high
// along it, so round ticks fit along its length, not only "0".
void ExplorerAxesTest::theScaleOfValuesHasTicksAlongItsLength()
{
    QFETCH(double, height);
    QFETCH(QString, elevation);
    QFETCH(double, scale);
    // Rewrites bump.dat in place, with the row's height.
    m_form->setText(TextField::InputFileName, m_folder->write("bump.dat", bumpFile(41, 31, height)));
    // Normalization is turned off, so the values keep the row's height.
    m_form->setChecked(kvx::CheckBox::Normalization, false);
    m_form->setText(TextField::Elevation, elevation.toStdString());
    const Shown shown = show();
    const QSize size(1280, 640);
    const kvx::render::ExplorerLayout layout = kvx::render::explorerLayout(size);
    const kvx::render::ExplorerAxesDrawing drawing = kvx::render::layOutExplorerAxes(layout,
        {shown.picture.wireframe->list().coordinates(), shown.picture.contourMap->list().coordinates()},
        kvx::explorerAxes(*shown.data, shown.picture), size, scale);
    QStringList labels;
    for (const kvx::render::AxisText& text : drawing.wireframe.texts) {
        // Only non-title texts on axis 0 of the wireframe are counted as the scale of values'
        // labels.
        if (text.axis == 0 && !text.title) {
            labels << text.text;
        }
    }
    // At least three labels, for instance 0, 0.5 and 1, not "0" alone.
    QVERIFY2(labels.size() >= 3, qPrintable(labels.join(" | ")));
}

void ExplorerAxesTest::aFieldThatIsNoNumberGivesTheIndexAxes()
{
    // A decimal comma is not read as a number, so the field is rejected.
    m_form->setText(TextField::ReducedRateX, "0,02");
    const Shown shown = show();
    const kvx::AxisUnits& units = shown.picture.settings.axes;
    // The message quotes the field's label, unit and text, and says what the axes fall back to.
    QCOMPARE(units.problem,
        std::string("Scale X (/point) is not a number: \"0,02\"; the axes count grid points i and j"));
    const QStringList texts = svgTexts(kvx::render::drawingBytes(
        kvx::render::ExplorerDrawing(sceneOf(shown), QSize(900, 480)), kvx::render::ImageFormat::Svg, 1));
    // i from 1 to 41 and j from 1 to 31, titled by the indices.
    QVERIFY(texts.contains("i"));
    QVERIFY(texts.contains("j"));
    // 40 and 30 are round ticks inside the index ranges 1 to 41 and 1 to 31.
    QVERIFY2(texts.contains("40") && texts.contains("30"), qPrintable(texts.join(" | ")));
}

void ExplorerAxesTest::theExplorersStatusLineSaysWhichFieldIsWrong()
{
    // A window with its own form: the status line under test belongs to it, not to m_form.
    kvx::ui::EM window;
    // A scripted chooser so that no file dialog opens during the test.
    window.setFileChooser(std::make_unique<kvx::testing::ScriptedFileChooser>());
    kvx::FormModel& form = window.form();
    // The input file is the one init wrote for m_form.
    form.setText(TextField::InputFileName, m_form->text(TextField::InputFileName));
    form.setText(TextField::DataY, "31");
    form.setText(TextField::DataX, "41");
    // "y0" is not a number, so the Explorer should fall back to the index axes.
    form.setText(TextField::RealValueY, "y0");
    window.show();
    // The Explorer is opened through its menu action, found by its object name.
    window.findChild<QAction*>("miExplorer")->trigger();
    kvx::ui::ExplorerWindow* explorer = window.explorer();
    QVERIFY(explorer != nullptr);
    // The picture is made in the background, so the test polls for up to 10 seconds until it is
    // idle and shown.
    QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->picture() != nullptr, 10000);
    QCOMPARE(explorer->statusText(),
        QString(R"(Real Value Y(0) is not a number: "y0"; the axes count grid points i and j)"));
    // Put right, the message goes with the picture of the new units.
    form.setText(TextField::RealValueY, "2");
    // Waiting for originY to become 2 makes sure the status checked next belongs to the redrawn
    // picture, not the old one.
    QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->picture()->settings.axes.originY == 2, 10000);
    // Once the field is right, the status line is empty.
    QCOMPARE(explorer->statusText(), QString());
}

QTEST_MAIN(ExplorerAxesTest)
#include "ExplorerAxesTest.moc"
