#pragma once

class QWidget;

namespace tvm::previewBoxes {

// "Change the Report Display": edits the caller's grid size in place, each 1 to 10.
void changeReportDisplay(long &pagesAcrossInput, long &pagesDownInput, QWidget *parent = nullptr);

}  // namespace tvm::previewBoxes
