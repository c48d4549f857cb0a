// Figures saved as files: vectors with exact coordinates, colours and
// clipping, labels as text in SVG and PDF, images at a scale in the format
// the name's extension says.
#include "figures/DisplayList.h"
#include "figures/FigureContent.h"
#include "render/FigureImageFile.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

using kvx::DisplayList;
using kvx::FigureContent;
using kvx::FigureWindow;
using kvx::render::ImageFormat;

namespace {

// Picture1 of the two-figure window (267 × 251 pixels at 40, 20) holds one
// magenta line from its centre across its right edge, and one line wholly
// beyond it; Picture2 is empty.
struct OneLine {
    DisplayList picture1{{-50, -50, 50, 50}};
    DisplayList picture2{{-50, -50, 50, 50}};
    FigureContent content;

    OneLine()
    {
        picture1.addLine(0, 0, 100, 0, kvx::kMagenta);
        picture1.addLine(60, 60, 70, 70, kvx::kBlue);
        content
            = {FigureWindow::DoubleFigs, {&picture1, &picture2}, {{"Label1", "beam.ex"}, {"Label6", "0.25"}}};
    }
};

// The page's drawing operators, from the PDF's compressed streams.
QString pdfPageOperators(const QByteArray& pdf)
{
    QString operators;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream\n", at)) >= 0) {
        const qsizetype start = at + 7;
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0) {
            break;
        }
        // Page contents are deflated; fonts and images are not looked at.
        const qsizetype dictionary = pdf.lastIndexOf("<<", at);
        if (pdf.mid(dictionary, at - dictionary).contains("/FlateDecode")
            && !pdf.mid(dictionary, at - dictionary).contains("/Length1")) {
            // qUncompress wants the length in front; it grows a short guess.
            operators
                += QString::fromLatin1(qUncompress(QByteArray("\0\0\0\1", 4) + pdf.mid(start, end - start)));
        }
        at = end + 9; // past "endstream"
    }
    return operators;
}

} // namespace

class FigureFilesTest : public QObject {
    Q_OBJECT

private slots:
    void svgHoldsTheLineClippedWithItsColourAndTheLabels();
    void pdfHoldsTheLineClippedWithItsColourAndTheLabels();
    void pngImagesGrowWithTheScale();
    void imagesOfEachTypeShowTheSamePixels_data();
    void imagesOfEachTypeShowTheSamePixels();
    void formatsFollowTheExtension();
};

void FigureFilesTest::svgHoldsTheLineClippedWithItsColourAndTheLabels()
{
    const OneLine figure;
    const QString svg = QString::fromUtf8(kvx::render::figureImageBytes(figure.content, ImageFormat::Svg, 1));
    QCOMPARE(svg.count("<polyline"), 1);
    // From the centre (40 + 133.5, 20 + 125.5) to the right edge at 40 + 267.
    QVERIFY2(svg.contains(R"(points="173.5,145.5 307,145.5 ")"), qPrintable(svg));
    QVERIFY(svg.contains(R"(stroke="#ff00ff")"));
    QVERIFY(!svg.contains(R"(stroke="#0000ff")"));
    QVERIFY(svg.contains(R"(viewBox="0 0 632 347")"));
    QVERIFY(svg.contains("<title>Kovane Win Double Figures</title>"));
    for (const char* label : {">beam.ex</text>", ">0.25</text>", ">max i</text>", ">Zmax</text>"}) {
        QVERIFY2(svg.contains(label), label);
    }
}

void FigureFilesTest::pdfHoldsTheLineClippedWithItsColourAndTheLabels()
{
    const OneLine figure;
    const QByteArray pdf = kvx::render::figureImageBytes(figure.content, ImageFormat::Pdf, 1);
    QVERIFY(pdf.startsWith("%PDF-"));
    const QString operators = pdfPageOperators(pdf);
    // Window pixels, mapped to points by the page's first matrix.
    QVERIFY2(operators.contains("0.750000000 0 0 -0.750000000 0 261 cm"), qPrintable(operators));
    QVERIFY2(
        operators.contains(QRegularExpression(R"(1 0 1 SCN\s[^S]*173.5\d* 145.5\d* m\s+307 145.5\d* l\s+S)")),
        qPrintable(operators));
    QCOMPARE(operators.count(QRegularExpression(R"(\sl\s+S\s)")), 1);

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) {
        QSKIP("pdftotext (poppler-utils, installed by scripts/install-deps) is needed to read the labels");
    }
    QProcess process;
    process.start(pdftotext, {"-", "-"});
    process.write(pdf);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const char* label : {"beam.ex", "0.25", "max i", "max j", "Zmax"}) {
        QVERIFY2(text.contains(label), qPrintable(text));
    }
}

void FigureFilesTest::pngImagesGrowWithTheScale()
{
    const OneLine figure;
    for (const int scale : {1, 3}) {
        const QImage image
            = QImage::fromData(kvx::render::figureImageBytes(figure.content, ImageFormat::Png, scale), "PNG");
        QCOMPARE(image.size(), QSize(632, 347) * scale);
        // The line runs through the middle of Picture1 to its edge, and not beyond.
        QCOMPARE(QColor(image.pixel(250 * scale, 145 * scale + scale / 2)), QColor(255, 0, 255));
        QCOMPARE(QColor(image.pixel(310 * scale, 145 * scale)), QColor(192, 192, 192));
    }
}

void FigureFilesTest::imagesOfEachTypeShowTheSamePixels_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("lossless");
    const struct {
        ImageFormat format;
        const char* writer;
        QByteArray start;
        bool lossless;
    } rows[] = {
        {ImageFormat::Jpeg, "jpeg", QByteArray("\xFF\xD8\xFF"), false},
        {ImageFormat::Bmp, "bmp", QByteArray("BM"), true},
        {ImageFormat::Tiff, "tiff", QByteArray("II*\0", 4), true},
        {ImageFormat::Webp, "webp", QByteArray("RIFF"), true},
    };
    for (const auto& row : rows) {
        // Only the writers Qt has here; PNG, SVG and PDF are always written.
        if (QImageWriter::supportedImageFormats().contains(row.writer)) {
            QTest::newRow(row.writer) << int(row.format) << row.start << row.lossless;
        }
    }
}

void FigureFilesTest::imagesOfEachTypeShowTheSamePixels()
{
    QFETCH(int, format);
    QFETCH(QByteArray, start);
    QFETCH(bool, lossless);
    const OneLine figure;
    const QImage png
        = QImage::fromData(kvx::render::figureImageBytes(figure.content, ImageFormat::Png, 2), "PNG");
    const QByteArray bytes
        = kvx::render::figureImageBytes(figure.content, static_cast<ImageFormat>(format), 2);
    QVERIFY(bytes.startsWith(start));
    const QImage image = QImage::fromData(bytes);
    QCOMPARE(image.size(), png.size());
    QVERIFY(!image.hasAlphaChannel());
    int worst = 0;
    double total = 0;
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) {
            const QRgb a = png.pixel(x, y);
            const QRgb b = image.pixel(x, y);
            for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                worst = std::max(worst, std::abs(d));
                total += std::abs(d);
            }
        }
    }
    const double mean = total / (3.0 * png.width() * png.height());
    if (lossless) {
        QCOMPARE(worst, 0);
    } else {
        // JPEG blurs the edges of fine lines a little, and nothing more:
        // the grey and the white are where they were, with no dark ground.
        QVERIFY2(mean < 1, qPrintable(QString("a channel differs by %1 on average").arg(mean)));
        for (const QPoint at : {QPoint(4, 4), QPoint(100, 100)}) {
            const QRgb a = png.pixel(at);
            const QRgb b = image.pixel(at);
            QVERIFY(
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
                <= 6);
        }
        QCOMPARE(QColor(png.pixel(100, 100)), QColor(Qt::white));
    }
}

void FigureFilesTest::formatsFollowTheExtension()
{
    using kvx::render::checkImageType;
    using kvx::render::imageFormatOf;
    QCOMPARE(imageFormatOf("a/figure.PNG"), ImageFormat::Png);
    QCOMPARE(imageFormatOf("figure.svg"), ImageFormat::Svg);
    QCOMPARE(imageFormatOf("figure.tar.pdf"), ImageFormat::Pdf);
    for (const char* name : {"figure", "run.pdf/figure", ".profile", "run.d/.pdf"}) {
        QVERIFY2(!imageFormatOf(name).has_value(), name);
        QVERIFY2(checkImageType(name).has_value(), name);
    }
    if (QImageWriter::supportedImageFormats().contains("jpeg")) {
        QCOMPARE(imageFormatOf("figure.jpg"), ImageFormat::Jpeg);
        QCOMPARE(imageFormatOf("figure.JPEG"), ImageFormat::Jpeg);
    }

    // Any other extension is refused, naming what this machine writes.
    QStringList known;
    for (const kvx::render::ImageType& type : kvx::render::imageTypes()) {
        for (const std::string& extension : type.extensions) {
            known << "." + QString::fromStdString(extension);
            QCOMPARE(imageFormatOf("f." + extension), type.format);
        }
    }
    QCOMPARE(known.mid(0, 3), QStringList({".png", ".svg", ".pdf"}));
    for (const char* name : {"fig.xyz", "out/fig.png.bak", "fig."}) {
        QVERIFY2(!imageFormatOf(name).has_value(), name);
        const QString extension = QString(name).mid(QString(name).lastIndexOf('.'));
        const kvx::Result<void> refused = checkImageType(name);
        QVERIFY2(!refused.has_value(), name);
        QCOMPARE(QString::fromStdString(refused.error()),
            QString("Cannot save %1: unknown image type %2; use %3").arg(name, extension, known.join(", ")));
    }
}

QTEST_MAIN(FigureFilesTest)
#include "FigureFilesTest.moc"
