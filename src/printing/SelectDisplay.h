#pragma once

class QWidget;

namespace tvm::PREVIEW {

// "Change the Report Display": edits the caller's grid size in place, each 1 to 10.
void SELECTDISPLAY(long &INPUT_PAGESACROSS, long &INPUT_PAGESDOWN, QWidget *parent = nullptr);

}  // namespace tvm::PREVIEW
