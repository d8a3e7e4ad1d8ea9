// Build-time tool: decodes a PNG with Qt's own reader and writes it in the
// pre-decoded form, so that a start of the program copies its images instead of
// decoding them. Usage: qvel_rawimage <in.png> <out>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <cstring>

#include "qvelrawimage.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <in.png> <out>\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }
    const QByteArray png = in.readAll();
    QImageReader reader(QString::fromLocal8Bit(argv[1]), "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    // The formats the raster paint engine keeps pixmaps in: no conversion later.
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    image = image.convertToFormat(format);
    QvelRawImageHeader header;
    std::memcpy(header.magic, "QVR1", 4);
    header.width = static_cast<std::uint32_t>(image.width());
    header.height = static_cast<std::uint32_t>(image.height());
    header.format = static_cast<std::uint32_t>(format);
    header.pngSize = static_cast<std::uint32_t>(png.size());
    header.pngHash = qvelRawImageHash(reinterpret_cast<const unsigned char*>(png.constData()), std::size_t(png.size()));
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    bool written = out.write(reinterpret_cast<const char*>(&header), sizeof header) == sizeof header;
    const qint64 row = qint64(image.width()) * 4;
    for (int y = 0; written && y < image.height(); ++y)
        written = out.write(reinterpret_cast<const char*>(image.constScanLine(y)), row) == row;
    if (!written || !out.flush()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(out.errorString()));
        out.remove();
        return 1;
    }
    return 0;
}
