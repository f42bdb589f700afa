#pragma once

class QWidget;

namespace tvm::PREVIEW {

// "Jump to a Report Page": asks for a page from 1 to INPUT_TOTALPAGES, starting at
// INPUT_CURRENTPAGE. Returns the chosen page on OK, INPUT_CURRENTPAGE otherwise; the result
// is always within 1..INPUT_TOTALPAGES.
long JUMPTOPAGE(long INPUT_CURRENTPAGE, long INPUT_TOTALPAGES, QWidget *parent = nullptr);

}  // namespace tvm::PREVIEW
