/*
 * Fills and reads the dialog that chooses generated practice text. The constructor lists the kinds
 * and languages in the order of OnAirKind and OnAirLanguage, so a combo box index converts
 * straight to the enum value in both directions. setChoice puts a GenerateChoice into the controls
 * and choice reads one back. The word-order group follows the kind box through enableWordOrder.
 */
#include "gui/generate/GenerateDialog.h"

#include "ui_GenerateDialog.h"

#include "core/text/TextResources.h"
#include "gui/generate/GenerateTexts.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace piltrane {

GenerateDialog::GenerateDialog(const TextResources& texts, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::GenerateDialog>())
{
    m_ui->setupUi(this);
    // In the order of OnAirKind and OnAirLanguage, which the item index stands for.
    for (const int text : {GenerateQsoText, GenerateContestText, GenerateCallsText, GenerateWordsText})
        m_ui->cmbGenKind->addItem(texts.LoadText(text));
    for (const int text : {GenerateEnglishText, GenerateGermanText})
        m_ui->cmbGenLanguage->addItem(texts.LoadText(text));
    m_ui->spnGenMinutes->setRange(GenerateMinutes.min, GenerateMinutes.max);
    connect(m_ui->btnGenOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->btnGenCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->cmbGenKind, &QComboBox::currentIndexChanged, this, &GenerateDialog::enableWordOrder);
    // A default GenerateChoice gives index 0, which addItem already made current, so no change
    // signal fires; setChoice therefore calls enableWordOrder itself.
    setChoice({});
    // The keyboard path starts at the first choice.
    m_ui->cmbGenKind->setFocus();
}

GenerateDialog::~GenerateDialog() = default;

void GenerateDialog::setChoice(const GenerateChoice& choice)
{
    m_ui->cmbGenKind->setCurrentIndex(int(choice.text.kind));
    m_ui->cmbGenLanguage->setCurrentIndex(int(choice.text.language));
    m_ui->spnGenMinutes->setValue(choice.minutes);
    m_ui->rbtGenRandom->setChecked(choice.text.randomWords);
    // Both buttons are set, so the pair shows the value whichever of them was checked before.
    m_ui->rbtGenFrequency->setChecked(!choice.text.randomWords);
    enableWordOrder();
}

GenerateChoice GenerateDialog::choice() const
{
    GenerateChoice choice;
    // These casts hold only while the items above stay in enum order.
    choice.text.kind = OnAirKind(m_ui->cmbGenKind->currentIndex());
    choice.text.language = OnAirLanguage(m_ui->cmbGenLanguage->currentIndex());
    choice.text.randomWords = m_ui->rbtGenRandom->isChecked();
    choice.minutes = m_ui->spnGenMinutes->value();
    return choice;
}

void GenerateDialog::enableWordOrder()
{
    m_ui->gpbGenWordOrder->setEnabled(OnAirKind(m_ui->cmbGenKind->currentIndex()) == OnAirKind::Words);
}

} // namespace piltrane
