// Build tool: decodes the pictures the main window shows at start with Qt's own readers and
// writes them as pixel arrays in C++ (src/ui/StoredPictureData.h), so that the program shows
// them without decoding them or loading an image plugin. Run as
//   tvm_storepictures OUT.cpp RESOURCE_ROOT FILE...   (FILE relative to RESOURCE_ROOT)
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QSaveFile>

#include <cstdio>

namespace {

// The decoder's record of an icon picture's depth in its file, as the icon reader keeps it.
int fileDepth(const QImage &image)
{
    const QString s = image.text(QStringLiteral("_q_icoOrigDepth"));
    return s.isEmpty() ? 32 : s.toInt();
}

// The pictures of one file as QIcon takes them from it: every picture, and for an ICO file the
// deepest of each size (QIcon::addFile does the same).
QList<QImage> picturesOf(const QString &path)
{
    QImageReader reader(path);
    const bool ico = reader.format() == "ico";
    QList<QImage> pictures;
    // As QIcon reads a file: a picture, then the next one, until there is none.
    for (bool more = true; more;) {
        const QImage image = reader.read();
        if (!image.size().isValid())
            break;
        more = reader.jumpToNextImage();
        if (!ico) {
            pictures.append(image);
            continue;
        }
        qsizetype same = -1;
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            if (pictures[i].size() == image.size())
                same = i;
        }
        if (same < 0)
            pictures.append(image);
        else if (fileDepth(image) > fileDepth(pictures[same]))
            pictures[same] = image;
    }
    return pictures;
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fputs("usage: tvm_storepictures OUT.cpp RESOURCE_ROOT FILE...\n", stderr);
        return 2;
    }
    QByteArray out = "// Made by tvm_storepictures when the program is built; not to be edited.\n"
                     "#include \"ui/StoredPictureData.h\"\n\nnamespace tvm {\n\nnamespace {\n\n";
    QByteArray table = "constexpr StoredPicture kPictures[] = {\n";
    int n = 0;
    for (qsizetype f = 3; f < args.size(); ++f) {
        const QString path = args[2] + QLatin1Char('/') + args[f];
        const QList<QImage> pictures = picturesOf(path);
        if (pictures.isEmpty()) {
            std::fprintf(stderr, "tvm_storepictures: %s holds no picture Qt reads\n", qPrintable(path));
            return 1;
        }
        for (const QImage &picture : pictures) {
            const QByteArray name = "picture" + QByteArray::number(n);
            out += "alignas(16) const unsigned char " + name + "[] = {";
            const auto *bits = picture.constBits();
            for (qsizetype i = 0; i < picture.sizeInBytes(); ++i)
                out += (i % 24 == 0 ? "\n" : "") + QByteArray::number(bits[i]) + ',';
            out += "\n};\n";
            QByteArray colours = "nullptr";
            if (!picture.colorTable().isEmpty()) {
                colours = name + "Colours";
                out += "const std::uint32_t " + colours + "[] = {";
                for (const QRgb c : picture.colorTable())
                    out += QByteArray::number(c) + "u,";
                out += "};\n";
            }
            table += "    {\":/" + args[f].toUtf8() + "\", " + QByteArray::number(picture.width()) + ", "
                     + QByteArray::number(picture.height()) + ", "
                     + QByteArray::number(picture.bytesPerLine()) + ", "
                     + QByteArray::number(int(picture.format())) + ", " + name + ", " + colours + ", "
                     + QByteArray::number(picture.colorTable().size()) + "},\n";
            ++n;
        }
    }
    out +=
        "\n" + table
        + "};\n\n}  // namespace\n\nconst StoredPicture *storedPictures(std::size_t &count)\n{\n"
          "    count = sizeof kPictures / sizeof kPictures[0];\n    return kPictures;\n}\n\n}  // namespace tvm\n";
    QSaveFile file(args[1]);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        std::fprintf(stderr, "tvm_storepictures: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
