#pragma once

class QWidget;

namespace tvm::previewBoxes {

// "Jump to a Report Page": asks for a page from 1 to totalPages, starting at currentPage.
// Returns the chosen page on OK, currentPage otherwise; the result is always within
// 1..totalPages.
long jumpToPage(long currentPage, long totalPages, QWidget *parent = nullptr);

}  // namespace tvm::previewBoxes
