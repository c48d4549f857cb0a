// Colour in the Explorer's picture: the map's colour image shows each value
// where the projection puts its point, vector files embed it as an image
// beside their lines, and the context menu switches the map's modes.
#include "explorer/ExplorerColour.h"
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "explorer/ExplorerProbe.h"
#include "form/FormModel.h"
#include "grid/PrepareGrid.h"
#include "render/ExplorerRenderer.h"
#include "render/FigureImageFile.h"
#include "render/MapColour.h"
#include "support/ScriptedFileChooser.h"
#include "ui/EM.h"
#include "ui/ExplorerLimitsDialog.h"
#include "ui/ExplorerWindow.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <cmath>
#include <memory>

using kvx::ColourMapName;
using kvx::MapMode;

namespace {

// Side of the square test grid; the hot cell, the probed cell centres and the point outside the
// frame are all placed from it, so changing it moves every checked pixel together.
constexpr int kSide = 9;

// 0 everywhere but the hot corner's cell, i = kSide − 1 … kSide and
// j = 1 … 2, which is 1.
std::shared_ptr<kvx::ExplorerData> hotCorner()
{
    kvx::RawValues raw(kSide, kSide);
    // Indices run up to kSide, so RawValues is addressed from 1. With kSide 9 the four points are
    // (8,1), (9,1), (8,2) and (9,2), the corners of the one cell whose middle the test expects in
    // the top colour.
    raw(kSide, 1) = raw(kSide - 1, 1) = raw(kSide, 2) = raw(kSide - 1, 2) = 1.0;
    auto data = std::make_shared<kvx::ExplorerData>();
    kvx::Result<kvx::ValueGrid> grid
        = kvx::PrepareGrid(std::move(raw), kvx::GridOptions{kSide, kSide, 1, 1.0, -40, 0.25, 0, 0}, "hot");
    // A failed preparation ends the whole run through qFatal, because every test that calls this
    // needs the grid.
    if (!grid) {
        qFatal("%s", grid.error().c_str());
    }
    // The grid lives inside the shared ExplorerData, so colourOf can hand out a pointer to it that
    // shares the data's ownership.
    data->grid = std::move(*grid);
    return data;
}

// A 3D hidden-line view at the given angles; only the angles change between the projection cases.
kvx::FigureSettings viewOf(double azimuthal, double elevation)
{
    kvx::FigureSettings settings;
    settings.viewing = {azimuthal, elevation, 1};
    settings.hiddenLine = true;
    settings.spacing = 0.25;
    settings.dimension = kvx::Dimension::View3D;
    return settings;
}

// The scale is computed from the grid's own values with default GridOptions and the Viridis table.
kvx::PictureColour colourOf(const std::shared_ptr<kvx::ExplorerData>& data, MapMode mode)
{
    kvx::PictureColour colour;
    colour.choice.map = mode;
    colour.map = ColourMapName::Viridis;
    colour.scale = kvx::colourScale(data->grid, kvx::GridOptions{}, colour.map);
    // Aliasing constructor: the pointer addresses data->grid but keeps the whole ExplorerData
    // alive for as long as the colour holds it.
    colour.grid = std::shared_ptr<const kvx::ValueGrid>(data, &data->grid);
    return colour;
}

// City-block distance over the three channels, from 0 to 765; for example (70,1,84) against
// (68,1,84) gives 2. The thresholds of 12 and 30 below allow for blending at the sampled pixel.
int distance(QRgb a, kvx::Rgb b)
{
    return std::abs(qRed(a) - b.red) + std::abs(qGreen(a) - b.green) + std::abs(qBlue(a) - b.blue);
}

} // namespace

class ExplorerColourTest : public QObject {
    Q_OBJECT

private slots:
    void theHotCornerIsWhereTheProjectionPutsIt_data();
    void theHotCornerIsWhereTheProjectionPutsIt();
    void vectorFilesEmbedTheColourImage();
    void theContextMenuSwitchesTheMapsModes();
    void theColourBarEndsInArrowsWhereLimitsClip();
    void theLimitsDialogSetsTheLimitsTheMenuKeeps();
};

// Four viewpoints, from straight down to a low 25° elevation, so that the colour image is checked
// to follow the projection and is not laid flat on the square.
void ExplorerColourTest::theHotCornerIsWhereTheProjectionPutsIt_data()
{
    QTest::addColumn<double>("azimuthal");
    QTest::addColumn<double>("elevation");
    QTest::newRow("plan view") << 180.0 << 90.0;
    QTest::newRow("oblique") << 225.0 << 45.0;
    QTest::newRow("from the other side") << 30.0 << 60.0;
    QTest::newRow("low") << 120.0 << 25.0;
}

void ExplorerColourTest::theHotCornerIsWhereTheProjectionPutsIt()
{
    QFETCH(double, azimuthal);
    QFETCH(double, elevation);
    const auto data = hotCorner();
    const kvx::FigureSettings settings = viewOf(azimuthal, elevation);
    // Height factor 1 and the same coordinates are used both for rendering and for mapping ground
    // points to pixels below, so the two agree.
    const kvx::UserCoordinates coordinates
        = kvx::explorerCoordinates(data->grid, kvx::ProjectionOptions{.heightFactor = 1}, 1.0);
    const kvx::ExplorerPicture picture
        = kvx::drawExplorerPicture(data->grid, settings, coordinates, colourOf(data, MapMode::Colour));
    // The colour part of the picture is only filled when the mode asks for colour.
    QVERIFY(picture.colour);
    const QSize size(400, 400);
    // Only the contour map's list and the colour image are rendered, into a 400×400 image.
    const QImage image = kvx::render::renderExplorerFigure(
        picture.contourMap->list(), size, kvx::render::explorerStyle(1), &*picture.colour);
    // Grid index i maps to X[1] + (i − 1), one coordinate unit per index step. The point is
    // projected at the view's base level, the ground plane, and v is negated because image rows
    // grow downward; flooring gives the pixel that holds the point.
    const auto pixelOf = [&](double i, double j) {
        // Where the map's lines put the ground point (i, j).
        const kvx::ProjectedPoint p = kvx::ProjectPoint(
            picture.view, data->grid.X[1] + (i - 1), data->grid.Y[1] + (j - 1), picture.view.BaseLevel);
        return QPoint(static_cast<int>(std::floor(coordinates.pixelX(p.u, size.width()))),
            static_cast<int>(std::floor(coordinates.pixelY(-p.v, size.height()))));
    };
    const std::span<const kvx::Rgb> viridis = kvx::colourTable(ColourMapName::Viridis);
    // The middle of each corner cell: the hot one in the top colour, the
    // three others in the bottom one.
    const QPoint hot = pixelOf(kSide - 0.5, 1.5);
    QVERIFY2(
        distance(image.pixel(hot), viridis.back()) < 12, qPrintable(QString::number(image.pixel(hot), 16)));
    // The other three corner cells, whose corners are all 0, at (1.5, 1.5), (1.5, 8.5) and (8.5,
    // 8.5).
    for (const QPoint cold :
        {pixelOf(1.5, 1.5), pixelOf(1.5, kSide - 0.5), pixelOf(kSide - 0.5, kSide - 0.5)}) {
        QVERIFY2(distance(image.pixel(cold), viridis.front()) < 12,
            qPrintable(QString::number(image.pixel(cold), 16)));
    }
    // Outside the frame the square stays white.
    const QPoint outside = pixelOf(kSide + 0.6, 1 - 0.6);
    if (QRect(QPoint(0, 0), size).contains(outside)) {
        QCOMPARE(image.pixel(outside), qRgb(255, 255, 255));
    }
}

void ExplorerColourTest::vectorFilesEmbedTheColourImage()
{
    const auto data = hotCorner();
    // ColourAndLines with a height factor of 10 gives a picture that holds a wireframe, contour
    // lines and a colour image at once.
    const kvx::ExplorerPicture picture = kvx::drawExplorerPicture(data->grid, viewOf(225, 45),
        kvx::explorerCoordinates(data->grid, kvx::ProjectionOptions{.heightFactor = 10}, 1.0),
        colourOf(data, MapMode::ColourAndLines));
    // The scene keeps raw pointers into picture, which must outlive both the scene and the drawing
    // made from it.
    kvx::render::ExplorerScene scene;
    scene.wireframe = &picture.wireframe->list();
    scene.contourMap = &picture.contourMap->list();
    scene.colour = &*picture.colour;
    scene.caption = QStringList{"hot.dat", "Real value"};
    const kvx::render::ExplorerDrawing drawing(scene, QSize(700, 360));
    // The SVG is made at scale 1 and searched as plain bytes.
    const QByteArray svg = kvx::render::drawingBytes(drawing, kvx::render::ImageFormat::Svg, 1);
    // The map's colour image and the colour bar's, the lines still paths, the ticks text.
    QCOMPARE(svg.count("<image"), 2);
    QVERIFY(svg.contains("<polyline") || svg.contains("<path"));
    // With the grid's values between 0 and 1, the bar's ticks include 0.4 and 0.8, and they must
    // appear as text elements rather than as drawn shapes.
    QVERIFY(svg.contains(">0.4</text>"));
    QVERIFY(svg.contains(">0.8</text>"));
    const QByteArray pdf = kvx::render::drawingBytes(drawing, kvx::render::ImageFormat::Pdf, 1);
    // At least two image objects in the PDF: the map's image and the bar's.
    QVERIFY(pdf.count("/Subtype /Image") >= 2);

    // The picture as an image: the bar beside the map, the map's square smaller.
    const kvx::render::ExplorerLayout lines = kvx::render::explorerLayout(QSize(700, 360));
    const kvx::render::ExplorerLayout colour
        = kvx::render::explorerLayout(QSize(700, 360), kvx::render::ColourBarPlace::BesideMap);
    QVERIFY(lines.colourBar.isEmpty());
    // The wireframe's rectangle is unchanged; the map narrows, and the bar lies right of the map
    // and inside the 700-pixel width.
    QCOMPARE(colour.wireframe, lines.wireframe);
    QVERIFY(colour.contourMap.width() < lines.contourMap.width());
    QVERIFY(colour.colourBar.left() > colour.contourMap.right());
    QVERIFY(colour.colourBar.right() < 700);
    const QImage image = drawing.image(1);
    // Seven pixels in from the bar's left edge at its vertical centre, compared with table entry
    // 128 under the looser tolerance of 30.
    const QPoint barMiddle(colour.colourBar.left() + 7, colour.colourBar.center().y());
    QVERIFY(distance(image.pixel(barMiddle), kvx::colourTable(ColourMapName::Viridis)[128]) < 30);
}

// The data file is a "9 7" header and then 63 values sin(0.7 i)·cos(0.5 j), with j varying
// fastest, written to 9 significant digits; they take both signs, which leads to the diverging
// colour map checked below.
void ExplorerColourTest::theContextMenuSwitchesTheMapsModes()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("wave.dat");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("9 7\n");
    for (int i = 1; i <= 9; ++i) {
        for (int j = 1; j <= 7; ++j) {
            file.write(QByteArray::number(std::sin(i * 0.7) * std::cos(j * 0.5), 'g', 9) + "\n");
        }
    }
    file.close();
    kvx::ui::EM window;
    // The scripted chooser replaces any real file dialog the window might open.
    window.setFileChooser(std::make_unique<kvx::testing::ScriptedFileChooser>());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The dimensions typed into the form match the file's header, 9 by 7.
    window.form().setText(kvx::TextField::InputFileName, path.toStdString());
    window.form().setText(kvx::TextField::DataY, "7");
    window.form().setText(kvx::TextField::DataX, "9");
    window.findChild<QAction*>("miExplorer")->trigger();
    kvx::ui::ExplorerWindow* explorer = window.explorer();
    QVERIFY(explorer != nullptr);
    // The picture is made while the test waits; this polls for up to 10000 ms until the window is
    // idle and has a picture.
    QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->picture() != nullptr, 10000);
    QVERIFY(!explorer->picture()->colour);
    QVERIFY(!explorer->canvas().colourBar());
    // The lines-only layout is kept so that the return to lines can be checked against it.
    const QRect linesMap = explorer->canvas().figureLayout().contourMap;

    // The context menu holds the modes; the toolbar shows the same actions.
    auto* colourAction = explorer->findChild<QAction*>("map_colour");
    QVERIFY(colourAction != nullptr);
    // One QAction object serves both the window's context menu and the colour toolbar, so checking
    // one state covers both.
    QVERIFY(explorer->actions().contains(colourAction));
    QVERIFY(explorer->findChild<QToolBar*>("explorerColourBar")->actions().contains(colourAction));
    colourAction->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->picture()->colour, 10000);
    const kvx::PictureColour& colour = *explorer->picture()->colour;
    QCOMPARE(colour.choice.map, MapMode::Colour);
    // Real values diverge about 0.
    QCOMPARE(colour.map, ColourMapName::CoolWarm);
    // The scale is symmetric about 0, with low equal to −high.
    QCOMPARE(colour.scale.low, -colour.scale.high);
    QVERIFY(explorer->canvas().colourBar());
    QVERIFY(explorer->canvas().figureLayout().contourMap.width() < linesMap.width());
    // The map holds its frame alone; the lines are in the image.
    QCOMPARE(explorer->picture()->contourMap->list().lineCount(), 4U);

    // Three choices are made before any wait; the wait is for the picture whose choice matches all
    // three, since pictures made for the choices in between may arrive first.
    explorer->findChild<QAction*>("colourMap_grey")->trigger();
    explorer->findChild<QAction*>("colourWireframe")->trigger();
    explorer->findChild<QAction*>("map_both")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->picture()->colour
            && explorer->picture()->colour->choice
                == (kvx::ColourChoice{MapMode::ColourAndLines, ColourMapName::Grey, true}),
        10000);
    QCOMPARE(explorer->picture()->colour->map, ColourMapName::Grey);
    // With lines added back, the map holds more than its four frame lines.
    QVERIFY(explorer->picture()->contourMap->list().lineCount() > 4U);

    // Back to lines: the picture and layout of before.
    explorer->findChild<QAction*>("colourWireframe")->trigger();
    explorer->findChild<QAction*>("map_lines")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && !explorer->picture()->colour, 10000);
    QVERIFY(!explorer->canvas().colourBar());
    QCOMPARE(explorer->canvas().figureLayout().contourMap, linesMap);
    // The choice holds while the window lives: closed and opened again.
    explorer->findChild<QAction*>("map_colour")->trigger();
    explorer->close();
    window.findChild<QAction*>("miExplorer")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(
        explorer->idle() && explorer->picture() != nullptr && explorer->picture()->colour, 10000);
    QVERIFY(explorer->findChild<QAction*>("map_colour")->isChecked());

    // A choice made before the first picture comes is the picture's.
    explorer->close();
    window.findChild<QAction*>("miExplorer")->trigger();
    // Right after reopening no picture exists yet; the choice made now must be the one the first
    // picture uses.
    QVERIFY(explorer->picture() == nullptr);
    explorer->findChild<QAction*>("map_lines")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->picture() != nullptr, 10000);
    QVERIFY(!explorer->picture()->colour);
    QVERIFY(!explorer->canvas().colourBar());
}

void ExplorerColourTest::theColourBarEndsInArrowsWhereLimitsClip()
{
    // A 64×200 place; the strip inside it is where the bar and its end triangles are drawn.
    const QRect place(0, 0, 64, 200);
    const QRect strip = kvx::render::colourBarStrip(place);
    const auto barOf = [&](bool low, bool high) {
        QImage image(place.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The last two flags decide whether the lower and upper ends are drawn, as the checks
        // below pair them with the bottom and top triangles.
        kvx::ColourScale scale{-1, 1, 1, false, low, high};
        kvx::render::paintColourBar(painter, place, {ColourMapName::Viridis, scale});
        return image;
    };
    const std::span<const kvx::Rgb> table = kvx::colourTable(ColourMapName::Viridis);
    // Inside each triangle, near its base: the colour of its end.
    const auto inside = [&](bool upper) {
        const QPolygonF end = kvx::render::colourBarEnd(strip, upper);
        // x is vertex 2's, and y lies a quarter of the way from vertex 0's y to vertex 2's; for
        // example 20 and 4 give 16.
        return QPoint(static_cast<int>(end[2].x()), static_cast<int>((end[0].y() * 3 + end[2].y()) / 4));
    };
    const struct {
        bool low;
        bool high;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        const QImage bar = barOf(c.low, c.high);
        const QRgb top = bar.pixel(inside(true));
        const QRgb bottom = bar.pixel(inside(false));
        // Each end shows its table colour exactly when it is clipped, and is left white otherwise.
        QCOMPARE(distance(top, table.back()) < 30, c.high);
        QCOMPARE(distance(bottom, table.front()) < 30, c.low);
        QCOMPARE(top == qRgb(255, 255, 255), !c.high);
        QCOMPARE(bottom == qRgb(255, 255, 255), !c.low);
    }
}

void ExplorerColourTest::theLimitsDialogSetsTheLimitsTheMenuKeeps()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("wave.dat");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("9 7\n");
    for (int i = 1; i <= 9; ++i) {
        for (int j = 1; j <= 7; ++j) {
            file.write(QByteArray::number(std::sin(i * 0.7) * std::cos(j * 0.5), 'g', 9) + "\n");
        }
    }
    file.close();
    kvx::ui::EM window;
    window.setFileChooser(std::make_unique<kvx::testing::ScriptedFileChooser>());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.form().setText(kvx::TextField::InputFileName, path.toStdString());
    window.form().setText(kvx::TextField::DataY, "7");
    window.form().setText(kvx::TextField::DataX, "9");
    window.findChild<QAction*>("miExplorer")->trigger();
    kvx::ui::ExplorerWindow* explorer = window.explorer();
    QVERIFY(explorer != nullptr);
    // Colour mode is chosen right after the window opens; the wait is for a picture that has
    // colour.
    explorer->findChild<QAction*>("map_colour")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->picture() && explorer->picture()->colour, 10000);
    const kvx::ColourScale own = explorer->picture()->colour->scale;
    // With no limits set, the scale covers the data and clips neither end; it is kept for the
    // final comparison.
    QVERIFY(!own.clippedLow && !own.clippedHigh);

    auto* limits = explorer->findChild<QAction*>("colourLimits");
    QVERIFY(limits != nullptr);
    QVERIFY(explorer->actions().contains(limits));
    limits->trigger();
    auto* dialog = explorer->findChild<kvx::ui::ExplorerLimitsDialog*>();
    QVERIFY(dialog != nullptr);
    QTRY_VERIFY(dialog->isVisible());
    // The dialog opens with no limits selected, matching the unclipped scale.
    QVERIFY(dialog->findChild<QRadioButton*>("limitNone")->isChecked());
    dialog->findChild<QRadioButton*>("limitManual")->setChecked(true);
    auto* low = dialog->findChild<QLineEdit*>("limitLow");
    auto* high = dialog->findChild<QLineEdit*>("limitHigh");
    // Manual limits with low above high must be refused before they reach the picture.
    low->setText("2");
    high->setText("1");
    dialog->accept();
    // Refused in one line; the dialog stays.
    QCOMPARE(dialog->findChild<QLabel*>("limitMessage")->text(),
        QString("The lower limit 2 is not below the upper limit 1"));
    QVERIFY(dialog->isVisible());
    low->clear();
    // The field is cleared and then typed key by key, so the value comes through the same input
    // path as a user's.
    QTest::keyClicks(low, "-0.2");
    high->setText("0.3");
    dialog->accept();
    // The exact comparison with 0.3 works because the text "0.3" parses to the same double as the
    // literal.
    QTRY_VERIFY_WITH_TIMEOUT(
        explorer->idle() && explorer->picture()->colour && explorer->picture()->colour->scale.high == 0.3,
        10000);
    const kvx::ColourScale limited = explorer->picture()->colour->scale;
    QCOMPARE(limited.low, -0.2);
    // Both ends clip because the data go beyond −0.2 … 0.3; for example sin(1.4)·cos(0.5) ≈ 0.86
    // at i = 2, j = 1.
    QVERIFY(limited.clippedLow && limited.clippedHigh);
    // The limits are held in the window's picture request, which is what later pictures are made
    // from.
    QCOMPARE(explorer->pictureRequest().colour.limits, (kvx::ValueLimits{kvx::LimitKind::Manual, -0.2, 0.3}));

    // Another mode keeps the limits; the dialog opens at them.
    explorer->findChild<QAction*>("map_both")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->picture()->colour
            && explorer->picture()->colour->choice.map == MapMode::ColourAndLines,
        10000);
    QCOMPARE(explorer->picture()->colour->scale, limited);
    limits->trigger();
    // Opening the limits again must reuse the one dialog rather than create a second.
    QTRY_VERIFY(explorer->findChildren<kvx::ui::ExplorerLimitsDialog*>().size() == 1);
    dialog = explorer->findChild<kvx::ui::ExplorerLimitsDialog*>();
    QTRY_VERIFY(dialog->isVisible());
    QVERIFY(dialog->findChild<QRadioButton*>("limitManual")->isChecked());
    QCOMPARE(dialog->findChild<QLineEdit*>("limitLow")->text(), QString("-0.2"));
    // Choosing no limits brings back the scale the data gave at first.
    dialog->findChild<QRadioButton*>("limitNone")->setChecked(true);
    dialog->accept();
    QTRY_VERIFY_WITH_TIMEOUT(
        explorer->idle() && explorer->picture()->colour && explorer->picture()->colour->scale == own, 10000);
}

QTEST_MAIN(ExplorerColourTest)
#include "ExplorerColourTest.moc"
