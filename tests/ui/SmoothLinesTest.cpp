// Smooth lines one device pixel wide, drawn straight into pixels: where the
// ink goes, how much, and what is cut off at the image's edges.
#include "render/SmoothLines.h"

#include <QImage>
#include <QtTest>

#include <cmath>
#include <limits>

using kvx::render::SmoothLines;

namespace {

QImage white(int width = 20, int height = 20)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// How much black a pixel took, 0 to 1, from its red channel.
double ink(const QImage& image, int x, int y)
{
    return (255 - qRed(image.pixel(x, y))) / 255.0;
}

double totalInk(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            sum += ink(image, x, y);
        }
    }
    return sum;
}

QImage drawn(const QList<QLineF>& lines, QImage image = white())
{
    SmoothLines smooth(image);
    smooth.setColour({0, 0, 0});
    for (const QLineF& line : lines) {
        smooth.draw(line.x1(), line.y1(), line.x2(), line.y2());
    }
    return image;
}

// One pixel in a 256th of a pixel's ink, and the rounding of 255 levels.
constexpr double kLevel = 1.0 / 128;

} // namespace

class SmoothLinesTest : public QObject {
    Q_OBJECT

private slots:
    void inkGoesToTheNearestPixels_data();
    void inkGoesToTheNearestPixels();
    void linesJoinedAtAColumnEdgeEqualOneLine();
    void inkFollowsTheLength_data();
    void inkFollowsTheLength();
    void linesAreCutOffAtTheEdges_data();
    void linesAreCutOffAtTheEdges();
    void colourIsMixedWithTheGround();
};

void SmoothLinesTest::inkGoesToTheNearestPixels_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<double>("expected");

    // Along a row of pixel centres: that row only, its end columns whole.
    const QLineF centred(2, 10.5, 8, 10.5);
    QTest::newRow("centred row, first column") << centred << QPoint(2, 10) << 1.0;
    QTest::newRow("centred row, last column") << centred << QPoint(7, 10) << 1.0;
    QTest::newRow("centred row, after its end") << centred << QPoint(8, 10) << 0.0;
    QTest::newRow("centred row, row above") << centred << QPoint(4, 9) << 0.0;
    // On the edge between two rows: half each.
    const QLineF between(2, 10, 8, 10);
    QTest::newRow("between rows, above") << between << QPoint(4, 9) << 0.5;
    QTest::newRow("between rows, below") << between << QPoint(4, 10) << 0.5;
    // A quarter of the way from one centre to the next.
    QTest::newRow("quarter, nearer") << QLineF(2, 10.75, 8, 10.75) << QPoint(4, 10) << 0.75;
    QTest::newRow("quarter, farther") << QLineF(2, 10.75, 8, 10.75) << QPoint(4, 11) << 0.25;
    // Steep lines share ink between columns, row by row.
    QTest::newRow("steep, centred") << QLineF(6.5, 3, 6.5, 12) << QPoint(6, 8) << 1.0;
    QTest::newRow("steep, between") << QLineF(6, 3, 6, 12) << QPoint(5, 8) << 0.5;
    QTest::newRow("steep, drawn upwards") << QLineF(6.5, 12, 6.5, 3) << QPoint(6, 3) << 1.0;
    // Shorter than a pixel: its share of one.
    QTest::newRow("a quarter pixel long") << QLineF(3.25, 5.5, 3.5, 5.5) << QPoint(3, 5) << 0.25;
    QTest::newRow("a point") << QLineF(3.5, 5.5, 3.5, 5.5) << QPoint(3, 5) << 0.0;
    // Ends inside a column give it the part they cover.
    QTest::newRow("end column, part") << QLineF(2.5, 4.5, 6.25, 4.5) << QPoint(6, 4) << 0.25;
    QTest::newRow("start column, part") << QLineF(2.5, 4.5, 6.25, 4.5) << QPoint(2, 4) << 0.5;
}

void SmoothLinesTest::inkGoesToTheNearestPixels()
{
    QFETCH(QLineF, line);
    QFETCH(QPoint, pixel);
    QFETCH(double, expected);
    const QImage image = drawn({line});
    QVERIFY2(std::abs(ink(image, pixel.x(), pixel.y()) - expected) <= kLevel,
        qPrintable(QString("ink %1").arg(ink(image, pixel.x(), pixel.y()))));
}

// Pieces of one straight line meeting where one column ends and the next
// begins give every pixel what the whole line gives it: a polyline shows
// no darker or missing pixel at its corners.
void SmoothLinesTest::linesJoinedAtAColumnEdgeEqualOneLine()
{
    const QImage whole = drawn({QLineF(2.3, 10.2, 9.2, 12.5)});
    const QImage pieces = drawn({QLineF(2.3, 10.2, 5.0, 11.1), QLineF(5.0, 11.1, 9.2, 12.5)});
    QCOMPARE(pieces, whole);
}

void SmoothLinesTest::inkFollowsTheLength_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<double>("length"); // along the major axis
    QTest::newRow("level") << QLineF(1.2, 7.3, 15.9, 7.3) << 14.7;
    QTest::newRow("rising") << QLineF(1.2, 15.3, 16.7, 3.9) << 15.5;
    QTest::newRow("diagonal") << QLineF(2.5, 2.5, 12.5, 12.5) << 10.0;
    QTest::newRow("steep") << QLineF(9.1, 1.4, 5.2, 18.6) << 17.2;
    QTest::newRow("tiny") << QLineF(4.1, 4.1, 4.4, 4.2) << 0.3;
}

void SmoothLinesTest::inkFollowsTheLength()
{
    QFETCH(QLineF, line);
    QFETCH(double, length);
    const double sum = totalInk(drawn({line}));
    // Each pixel rounds to a 256th.
    QVERIFY2(std::abs(sum - length) <= 0.02 * length + 2 * kLevel, qPrintable(QString("ink %1").arg(sum)));
}

void SmoothLinesTest::linesAreCutOffAtTheEdges_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<double>("expectedInk");
    QTest::newRow("far past both sides") << QLineF(-1e9, 5.5, 1e9, 5.5) << 20.0;
    QTest::newRow("far past, steep and slanted") << QLineF(10 - 1e8, -1e9, 10 + 1e8, 1e9) << 20.0;
    QTest::newRow("off the image") << QLineF(-30, -5, -2, -10) << 0.0;
    QTest::newRow("below the image") << QLineF(0, 25, 20, 30) << 0.0;
    QTest::newRow("in from the left") << QLineF(-10, 5.5, 4, 5.5) << 4.0;
    QTest::newRow("not a number") << QLineF(nan, 5, 10, 5) << 0.0;
    QTest::newRow("infinite") << QLineF(3, 5, infinity, 5) << 0.0;
}

void SmoothLinesTest::linesAreCutOffAtTheEdges()
{
    QFETCH(QLineF, line);
    QFETCH(double, expectedInk);
    const double sum = totalInk(drawn({line}));
    // Each of up to 40 pixels rounds to a 256th.
    QVERIFY2(std::abs(sum - expectedInk) <= 0.16, qPrintable(QString("ink %1").arg(sum)));
}

void SmoothLinesTest::colourIsMixedWithTheGround()
{
    QImage image = white();
    {
        SmoothLines smooth(image);
        smooth.setColour({0, 255, 0});
        smooth.draw(2, 10, 8, 10); // half on rows 9 and 10
        smooth.setColour({0, 0, 255});
        smooth.draw(2, 3.5, 8, 3.5);
    }
    QCOMPARE(image.pixel(4, 9), qRgb(127, 255, 127));
    QCOMPARE(image.pixel(4, 10), qRgb(127, 255, 127));
    QCOMPARE(image.pixel(4, 3), qRgb(0, 0, 255));
    QCOMPARE(image.pixel(4, 4), qRgb(255, 255, 255));
}

QTEST_APPLESS_MAIN(SmoothLinesTest)

#include "SmoothLinesTest.moc"
