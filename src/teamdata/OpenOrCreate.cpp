#include "OpenOrCreate.h"

#include "core/ErrorState.h"
#include "core/KeyedFile.h"
#include "core/SystemUi.h"
#include "messages/StandardWarning.h"

namespace tvm {

namespace {

// The open-or-create check over one file. Leaving throws, so that a fatal message or the
// end of creating the file ends the whole check at once, however deep it is called.
class OpenOrCreateCheck
{
public:
    OpenOrCreateCheck(SystemUi &ui, ErrorState &error, KeyedFile &file,
                      std::optional<std::uint8_t> overrideCreate,
                      std::optional<std::uint8_t> overrideOpenMode)
        : m_ui(ui)
        , m_error(error)
        , m_file(file)
        , m_overrideCreate(overrideCreate)
        , m_overrideOpenMode(overrideOpenMode)
    {
    }

    void run()
    {
        try {
            body();
        } catch (const Leave &) {
        }
    }

private:
    struct Leave
    {
    };

    [[noreturn]] void leave() { throw Leave{}; }

    int openMode() const { return m_overrideOpenMode ? *m_overrideOpenMode : OpenMode::Default; }

    // A message that ends the program; should the halt ever come back, the file stays closed.
    [[noreturn]] void fatal(int warningId)
    {
        showWarning(m_ui, m_error, warningId, m_file.name());
        leave();
    }

    void body()
    {
        const int mode = openMode();
        FileResult opened = m_file.open(mode);
        if (opened.code() == Error::FileLocked) {
            // A lock left behind by someone else: ask the driver to wait longer, try once more.
            (void)m_file.setLockWait(10);  // 10 is in range
            opened = m_file.open(mode);
        }

        switch (opened.code()) {
        case Error::None:
        case Error::AlreadyOpen:
            leave();
        case Error::FileNotFound:
            if (m_overrideCreate) {
                if (*m_overrideCreate == 1)
                    createAndOpen();
                else
                    fatal(4);
            }
            break;
        case Error::BadRecordDeclaration:
            fatal(1);
        case Error::BadKey:
            showWarning(m_ui, m_error, 2, m_file.name());  // No ends the program
            if (!m_file.buildKeys())
                fatal(3);
            opened = m_file.open(openMode());
            break;
        default:
            break;
        }

        if (!opened) {
            if (showWarning(m_ui, m_error, 30, m_file.name()) != 0)
                m_ui.halt(QStringLiteral("Disk Error"));
        }
        leave();
    }

    void createAndOpen()
    {
        if (!m_file.create())
            fatal(4);
        if (m_file.open(openMode()))
            leave();
        fatal(5);
    }

    SystemUi &m_ui;
    ErrorState &m_error;
    KeyedFile &m_file;
    const std::optional<std::uint8_t> m_overrideCreate;
    const std::optional<std::uint8_t> m_overrideOpenMode;
};

}  // namespace

void openOrCreate(SystemUi &ui, ErrorState &error, KeyedFile &file,
                  std::optional<std::uint8_t> overrideCreate, std::optional<std::uint8_t> overrideOpenMode)
{
    OpenOrCreateCheck(ui, error, file, overrideCreate, overrideOpenMode).run();
}

}  // namespace tvm
