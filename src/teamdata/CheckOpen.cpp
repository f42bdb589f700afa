#include "CheckOpen.h"

#include "core/ErrorState.h"
#include "core/KeyedFile.h"
#include "core/SystemUi.h"
#include "messages/StandardWarning.h"

namespace tvm {

namespace {

// The open-or-create check over one file. Leaving throws, so that a fatal message or the
// end of creating the file ends the whole check at once, however deep it is called.
class CheckOpenProcedure
{
public:
    CheckOpenProcedure(SystemUi &ui, ErrorState &error, KeyedFile &file,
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

    [[noreturn]] void PROCEDURERETURN() { throw Leave{}; }

    int openMode() const { return m_overrideOpenMode ? *m_overrideOpenMode : OpenMode::Default; }

    // A message that ends the program; should the halt ever come back, the file stays closed.
    [[noreturn]] void fatal(int warningId)
    {
        STANDARDWARNING(m_ui, m_error, warningId, m_file.name());
        PROCEDURERETURN();
    }

    void body()
    {
        const int OPENMODE = openMode();
        FileResult opened = m_file.open(OPENMODE);
        if (opened.code() == Error::FileLocked) {
            // A lock left behind by someone else: ask the driver to wait longer, try once more.
            m_file.send(QStringLiteral("Recover=10"));  // the reply is not needed
            opened = m_file.open(OPENMODE);
        }

        switch (opened.code()) {
        case Error::None:
        case Error::AlreadyOpen:
            PROCEDURERETURN();
        case Error::FileNotFound:
            if (m_overrideCreate) {
                if (*m_overrideCreate == 1)
                    CREATEFILE();
                else
                    fatal(4);
            }
            break;
        case Error::BadRecordDeclaration:
            fatal(1);
        case Error::BadKey:
            STANDARDWARNING(m_ui, m_error, 2, m_file.name());  // No ends the program
            if (!m_file.buildKeys())
                fatal(3);
            opened = m_file.open(openMode());
            break;
        default:
            break;
        }

        if (!opened) {
            if (STANDARDWARNING(m_ui, m_error, 30, m_file.name()) != 0)
                m_ui.halt(QStringLiteral("Disk Error"));
        }
        PROCEDURERETURN();
    }

    void CREATEFILE()
    {
        if (!m_file.create())
            fatal(4);
        if (m_file.open(openMode()))
            PROCEDURERETURN();
        fatal(5);
    }

    SystemUi &m_ui;
    ErrorState &m_error;
    KeyedFile &m_file;
    const std::optional<std::uint8_t> m_overrideCreate;
    const std::optional<std::uint8_t> m_overrideOpenMode;
};

}  // namespace

void CHECKOPEN(SystemUi &ui, ErrorState &error, KeyedFile &file, std::optional<std::uint8_t> overrideCreate,
               std::optional<std::uint8_t> overrideOpenMode)
{
    CheckOpenProcedure(ui, error, file, overrideCreate, overrideOpenMode).run();
}

}  // namespace tvm
