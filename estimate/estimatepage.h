#pragma once

#include "estimate/estimate.h"

#include <QByteArray>
#include <QPageLayout>
#include <QRectF>

class QPainter;

// The A4 page of the estimate, drawn into the given rectangle of the painter
// (the page's whole paper, kept to its proportion): the one drawing of the
// preview, the printer and the PDF. Throws YenFeeError when the core cannot
// compute the fees.
void DrawEstimatePage(QPainter& painter, const QRectF& page, const Estimate& estimate);

// The page's size in millimetres.
inline constexpr double EstimatePageWidthMm = 210;
inline constexpr double EstimatePageHeightMm = 297;

// A one-page vector PDF of the estimate on the layout's paper, the page
// fitted to its printable area; the Japanese face embedded, the title,
// author and subject set.
QByteArray EstimatePdf(const Estimate& estimate, const QPageLayout& layout);
// On A4 with no margin: the page as it is.
QByteArray EstimatePdf(const Estimate& estimate);
