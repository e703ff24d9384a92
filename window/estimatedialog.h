#pragma once

#include "estimate/estimate.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class EstimatePreview;

// A new estimate from the window's last calculation: the amount as typed,
// tax as the button pressed, today's date, the office block from the user's
// settings.
Estimate NewEstimate(const QString& typed, bool withTax);

// The office block is remembered between runs in the user's settings.
OfficeBlock RememberedOffice();
void RememberOffice(const OfficeBlock& office);

// The estimate's form beside a live preview of its page, with print, PDF,
// copy, save and open. It edits the estimate and leaves every figure to the
// core (EstimateFigures).
class EstimateDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EstimateDialog(const Estimate& estimate, QWidget* parent = nullptr);

    Estimate estimate() const;
    void setEstimate(const Estimate& estimate);
    bool modified() const { return estimate() != m_saved; }

    void printClick();
    void pdfClick();
    void copyClick();
    void openClick();
    // Returns whether the estimate was saved.
    bool saveClick();

    void openFile(const QString& path);
    bool saveFile(const QString& path);

    void done(int result) override;

private:
    void createFields();
    void changed();
    void addCostRow(const CostRow& row);
    void moveCostRow(int by);

    QLineEdit* m_client;
    QComboBox* m_honorific;
    QLineEdit* m_matter;
    QDateEdit* m_date;
    QComboBox* m_era;
    QComboBox* m_kind;
    QLineEdit* m_benefit;
    QCheckBox* m_unassessable;
    QLineEdit* m_benefitBasis;
    QSpinBox* m_retainerPercent;
    QSpinBox* m_successFeePercent;
    QCheckBox* m_reduction;
    QCheckBox* m_minimum;
    QCheckBox* m_tax;
    QCheckBox* m_withholding;
    QComboBox* m_rounding;
    QTableWidget* m_costs;
    QPlainTextEdit* m_notes;
    QLineEdit* m_officeName;
    QLineEdit* m_lawyer;
    QLineEdit* m_address;
    QLineEdit* m_telephone;
    QLineEdit* m_registration;
    QLineEdit* m_totals;
    EstimatePreview* m_preview;
    bool m_filling = false;
    Estimate m_saved;
    QString m_path;
};
