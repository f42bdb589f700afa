#pragma once

#include <QString>

#include <cstddef>

namespace tvm {

// Where an export's bytes go, named as the coach named it (OUT):
//   "-"                      standard output;
//   a FIFO or a device that  written straight through: opened for writing, never replaced
//   reads characters         (a reader of the FIFO gets the bytes, /dev/null takes them);
//   anything else            a new file beside the file OUT names (through symbolic links:
//                            beside the file they point to, so a link stays a link), renamed
//                            over it once whole, so a failure leaves OUT as it was.
// For standard output and a stream the bytes are held in a file of the temporary folder
// until commit() and only then written through: the team file's read ends before a slow
// reader is waited for (the program can save meanwhile), and a failed export gives the
// reader nothing rather than a part. A folder, a disk device or a socket is refused. Every
// failure says what failed in the words of the system call's own error ("No space left on
// device").
class ExportOutput
{
public:
    enum class Kind { StandardOutput, Stream, File };

    explicit ExportOutput(QString out);
    ~ExportOutput();  // a new file or a spool that was not committed is removed
    ExportOutput(const ExportOutput &) = delete;
    ExportOutput &operator=(const ExportOutput &) = delete;

    // Whether out names standard output.
    static bool isStandardOutput(const QString &out) { return out == QLatin1String("-"); }
    // Gives a reader waiting at a FIFO out its end, with nothing read, after an export that
    // failed before it wrote there: the reader's open would wait for a writer forever.
    static void releaseWaitingReader(const QString &out);
    // OUT as messages name it: "standard output" for "-".
    static QString shownName(const QString &out);

    bool open(QString &why);
    Kind kind() const { return m_kind; }
    // The file being written (the new file, or the spool), for a writer that opens files by
    // name and writes them whole before commit().
    const QString &newFile() const { return m_temp; }
    // Writes all n bytes, or says why not. May be called from a thread of its own, one at a
    // time.
    bool write(const char *data, std::size_t n, QString &why);
    // Lets the system begin putting written bytes on the disk (a new file only), so that the
    // flush of commit() finds little left; nothing is reported.
    void startWriteback(std::size_t from, std::size_t n);
    // A new file is flushed, closed and renamed over the target; a spool is written through
    // to standard output or the stream, whose flush and close are checked. A reader that went
    // away is an error (Broken pipe), not the end of the program.
    bool commit(QString &why);

private:
    QString failure(int error) const;
    QString spoolFailure(int error) const;
    bool openFile(QString &why);
    bool openSpool(QString &why);
    bool copyThrough(QString &why);

    QString m_out;
    QString m_target;       // Kind::File: the file the new one replaces
    QString m_temp;         // the new file or the spool, until it is committed
    QString m_spoolFolder;  // the temporary folder the spool is in
    int m_fd = -1;
    Kind m_kind = Kind::File;
    bool m_writeback = true;
};

}  // namespace tvm
