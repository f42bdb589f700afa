#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QString;

namespace tvm {

using SheetRow = std::uint32_t;
using SheetColumn = std::uint16_t;

// The workbook writer, a module of the program's own (libtavimar-workbook.so,
// src/core/Module.h) around the spreadsheet library, which is loaded only when a workbook is
// first made. It writes one .xlsx file, opened by name, whole at close().
class WorkbookWriter
{
public:
    static constexpr int kInterface = 1;

    // What went wrong first, in kinds the export words for the user.
    enum class Failure {
        None,
        Memory,   // not enough memory
        Writing,  // the file could not be made or written (errno says why, where set)
        Scratch,  // the library's scratch files could not be made in the temporary folder
        Other,    // anything else: failureText() has the library's words
    };
    struct Sheet;  // a sheet of the workbook, the writer's own

    virtual ~WorkbookWriter() = default;

    // Starts the workbook that close() writes to file, its scratch files in tempFolder. False
    // when there is not enough memory for it.
    virtual bool begin(const char *file, const char *tempFolder) = 0;
    // A sheet with the header row in bold, frozen, and the columns' widths; nullptr when
    // there is no memory for it.
    virtual Sheet *sheet(const char *name, const std::vector<std::string> &header,
                         const std::vector<double> &widths) = 0;
    virtual void text(Sheet *sheet, SheetRow row, SheetColumn column, const std::string &value) = 0;
    virtual void number(Sheet *sheet, SheetRow row, SheetColumn column, double value) = 0;
    // A date cell shown as yyyy-mm-dd.
    virtual void date(Sheet *sheet, SheetRow row, SheetColumn column, int year, int month, int day) = 0;
    // The first failure so far, None while every cell went in.
    virtual Failure failure() const = 0;
    // Writes the file and ends the workbook: the first failure of the workbook's life,
    // None when the file is whole; error is the errno the close left.
    virtual Failure close(int &error) = 0;
    // The library's own words for the first failure.
    virtual std::string failureText() const = 0;
};

// A new workbook writer from the module, loaded the first time one is asked for; nullptr,
// with why saying so in a sentence for the user, when it is missing or does not load.
std::unique_ptr<WorkbookWriter> newWorkbookWriter(QString &why);

}  // namespace tvm
