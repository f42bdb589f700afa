// The workbook writer, the module libtavimar-workbook.so: the spreadsheet library (and the zip
// library it brings) behind WorkbookWriter, so that the program maps neither until it first
// writes a workbook.
#include "season/WorkbookWriter.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <new>

namespace tvm {

struct WorkbookWriter::Sheet
{
    lxw_worksheet *sheet;
};

namespace {

class XlsxWorkbook final : public WorkbookWriter
{
public:
    XlsxWorkbook() = default;
    ~XlsxWorkbook() override
    {
        if (m_book)
            (void)workbook_close(m_book);  // only after a failure, which was reported
    }
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    bool begin(const char *file, const char *tempFolder) override
    {
        lxw_workbook_options options{};
        options.tmpdir = const_cast<char *>(tempFolder);  // read only
        m_book = workbook_new_opt(file, &options);
        if (!m_book) {
            m_error = LXW_ERROR_MEMORY_MALLOC_FAILED;
            return false;
        }
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "yyyy-mm-dd");  // as the CSV writes it
        return true;
    }

    Sheet *sheet(const char *name, const std::vector<std::string> &header,
                 const std::vector<double> &widths) override
    {
        lxw_worksheet *s = workbook_add_worksheet(m_book, name);
        Sheet *kept = s != nullptr ? new (std::nothrow) Sheet{s} : nullptr;
        if (kept == nullptr) {
            check(LXW_ERROR_MEMORY_MALLOC_FAILED);
            return nullptr;
        }
        m_sheets.emplace_back(kept);
        for (std::size_t c = 0; c < header.size(); ++c) {
            check(worksheet_write_string(s, 0, static_cast<lxw_col_t>(c), header[c].c_str(), m_bold));
            check(worksheet_set_column(s, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c],
                                       nullptr));
        }
        worksheet_freeze_panes(s, 1, 0);
        return kept;
    }

    void text(Sheet *s, SheetRow row, SheetColumn column, const std::string &value) override
    {
        check(worksheet_write_string(s->sheet, row, column, value.c_str(), nullptr));
    }

    void number(Sheet *s, SheetRow row, SheetColumn column, double value) override
    {
        check(worksheet_write_number(s->sheet, row, column, value, nullptr));
    }

    void date(Sheet *s, SheetRow row, SheetColumn column, int year, int month, int day) override
    {
        lxw_datetime at{year, month, day, 0, 0, 0.0};
        check(worksheet_write_datetime(s->sheet, row, column, &at, m_date));
    }

    Failure failure() const override { return kindOf(m_error); }

    Failure close(int &error) override
    {
        errno = 0;
        const lxw_error closed = workbook_close(m_book);
        error = errno;
        m_book = nullptr;
        if (m_error == LXW_NO_ERROR)
            m_error = closed;
        else
            error = 0;  // the close's errno says nothing of the earlier failure
        return kindOf(m_error);
    }

    std::string failureText() const override { return lxw_strerror(m_error); }

private:
    void check(lxw_error e)
    {
        if (e != LXW_NO_ERROR && m_error == LXW_NO_ERROR)
            m_error = e;
    }

    static Failure kindOf(lxw_error e)
    {
        switch (e) {
        case LXW_NO_ERROR:
            return Failure::None;
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            return Failure::Memory;
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
            return Failure::Writing;
        case LXW_ERROR_CREATING_TMPFILE:
            return Failure::Scratch;
        default:
            return Failure::Other;
        }
    }

    lxw_workbook *m_book = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_format *m_date = nullptr;
    lxw_error m_error = LXW_NO_ERROR;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
};

}  // namespace

}  // namespace tvm

extern "C" {

__attribute__((visibility("default"))) int tvm_module_interface() { return tvm::WorkbookWriter::kInterface; }

__attribute__((visibility("default"))) tvm::WorkbookWriter *tvm_new_workbook_writer()
{
    return new (std::nothrow) tvm::XlsxWorkbook;
}
}
