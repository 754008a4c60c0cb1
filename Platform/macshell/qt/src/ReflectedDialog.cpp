/*
 * Shows a controller's reflected items as a form, one row per item, with the control chosen by the
 * item's dynamic type. Edits go straight to the item through SetValue while the dialog is open; OK
 * and Cancel then tell the controller to commit or to cancel. The controller's change notices lead
 * to a deferred rebuild that discards the rows and makes them again, so pointers to controls don't
 * survive a notice for long.
 */
#include "MacShellQt/ReflectedDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "Kernel/Consolidated.h"
#include "Renderer/Colour.h"
#include "Tessary/ReflectedAttributes.h"

namespace MacShellQt {

namespace {

using Colour = Kernel::Consolidated<Renderer::Colour>;

QString Text(const Kernel::LocalisedString& text) { return QString::fromStdString(text.ToString().Bytes()); }

// A name override on the item wins over its own name.
QString Label(const Kernel::Reflected& item) {
  if (const auto* name = item.FindAttribute<Kernel::NameOverrideAttribute>())
    return QString::fromStdString(name->GetName().Bytes());
  return Text(item.GetName());
}

QString Help(const Kernel::Reflected& item) {
  const auto* help = item.FindAttribute<Kernel::DescriptionAttribute>();
  return help ? Text(help->GetText()) : QString();
}

// Spells a tag as four characters, highest byte first: 0x54455354 becomes "TEST". rebuild names
// the controls with it and controlForTag searches by it, so both must use the same spelling.
QString FourCCText(std::uint32_t tag) {
  QString text;
  for (int shift = 24; shift >= 0; shift -= 8) text += QChar(char((tag >> shift) & 0xFF));
  return text;
}

void ShowColour(QPushButton& button, const Colour& colour) {
  if (!colour) {
    button.setText("None");
    // Without this the button would keep the background of the colour it showed before.
    button.setStyleSheet({});
    return;
  }
  const Renderer::Pixel p = colour->GetRGBA8();
  const QColor c(Renderer::PixelRed(p), Renderer::PixelGreen(p), Renderer::PixelBlue(p));
  button.setText(c.name());
  // The text contrasts with the background: #C8C8C8 has lightness 200 and gets black, #404040 has
  // 64 and gets white.
  button.setStyleSheet(
      QString("background-color: %1; color: %2").arg(c.name(), c.lightness() > 128 ? "black" : "white"));
}

} // namespace

ReflectedDialog::ReflectedDialog(Tessary::WindowController& controller, const QString& title, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName("ReflectedDialog");
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  m_rows = new QWidget(this);
  layout->addWidget(m_rows);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
  layout->addWidget(buttons);
  // The controller's notices arrive while a control's signal runs: the rows are made again after it.
  auto later = [this] {
    // Several notices in a row, such as items and values changing together, lead to a single
    // rebuild.
    if (m_rebuildPending) return;
    m_rebuildPending = true;
    // With this as the context object, the timer's call is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { rebuild(); });
  };
  m_controller.SetItemsChangedFunction(later);
  m_controller.SetValuesChangedFunction([later](const std::vector<std::uint32_t>&) { later(); });
  // The first build is direct, so controlForTag works as soon as the constructor returns.
  rebuild();
}

// The controller is held by reference and must outlive the dialog. Its notice functions capture
// this, so they are emptied here; a later notice would otherwise reach a destroyed dialog.
ReflectedDialog::~ReflectedDialog() {
  m_controller.SetItemsChangedFunction({});
  m_controller.SetValuesChangedFunction({});
}

void ReflectedDialog::rebuild() {
  // Cleared first, so that a notice arriving while the rows are being made schedules another
  // rebuild.
  m_rebuildPending = false;
  // A widget takes no second layout while it has one, and deleting a layout leaves its widgets
  // alive, hence the loop that follows. The children are deleted at once rather than later, so
  // that controlForTag cannot find an old row under the same name.
  delete m_rows->layout();
  for (QWidget* child : m_rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
  m_form = new QFormLayout(m_rows);
  m_items = m_controller.EnumerateReflecteds();
  for (const auto& item : m_items) {
    if (!item) continue;
    QWidget* control = makeControl(item);
    // Null items and items of a type makeControl doesn't know get no row.
    if (!control) continue;
    control->setObjectName(FourCCText(item->GetTag()));
    control->setToolTip(Help(*item));
    control->setEnabled(item->IsValid());
    m_form->addRow(Label(*item), control);
  }
}

// Makes the control for one item, or returns null for an unsupported type. The handlers capture a
// copy of counted instead of the raw item pointer, because they run long after this method has
// returned.
QWidget* ReflectedDialog::makeControl(const Kernel::Counted<Kernel::Reflected>& counted) {
  const Kernel::Reflected* item = counted.Get();
  if (dynamic_cast<const Kernel::ReflectedInformation*>(item)) {
    auto* label = new QLabel(Text(item->GetName()), m_rows);
    label->setTextFormat(Qt::PlainText);
    return label;
  }
  if (const auto* choice = dynamic_cast<const Kernel::ReflectedEnum*>(item)) {
    auto* box = new QComboBox(m_rows);
    const auto* helps = item->FindAttribute<Kernel::EnumValueDescriptionsAttribute>();
    for (const auto& [value, text] : choice->GetValues()) {
      // The enum value travels as item data, since it need not equal the row index: with values
      // 10, 20 and 40, choosing index 2 writes 40.
      box->addItem(Text(text), value);
      if (helps)
        for (const auto& [helpValue, help] : helps->GetTexts())
          if (helpValue == value) box->setItemData(box->count() - 1, Text(help), Qt::ToolTipRole);
    }
    // A value missing from the list gives index -1, which leaves the box without a selection.
    box->setCurrentIndex(box->findData(choice->GetValue()));
    QObject::connect(box, &QComboBox::activated, box, [box, counted](int index) {
      static_cast<const Kernel::ReflectedEnum*>(counted.Get())->SetValue(box->itemData(index).toInt(), true);
    });
    return box;
  }
  if (const auto* flag = dynamic_cast<const Kernel::ReflectedBinding<bool>*>(item)) {
    auto* box = new QCheckBox(m_rows);
    // Set before connecting, because toggled also fires for changes made by code and would write
    // the value back.
    box->setChecked(flag->GetValue());
    QObject::connect(box, &QCheckBox::toggled, box, [counted](bool on) {
      static_cast<const Kernel::ReflectedBinding<bool>*>(counted.Get())->SetValue(on, true);
    });
    return box;
  }
  if (const auto* number = dynamic_cast<const Kernel::ReflectedRangeBinding<int>*>(item)) {
    auto* row = new QWidget(m_rows);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* spin = new QSpinBox(row);
    // The row itself is named after the tag by rebuild, so the editor inside has a fixed name to
    // be found by.
    spin->setObjectName("value");
    // The range guides; a property without a hard limit takes values beyond its maximum.
    const bool hardLimit = !item->FindAttribute<Kernel::NoHardLimitAttribute>();
    // The range comes before the value because setValue clips to it: under the spin box's default
    // range of 0 to 99, a value of 250 would become 99.
    spin->setRange(number->GetMinimum(), hardLimit ? number->GetMaximum() : 100000);
    spin->setValue(number->GetValue());
    QObject::connect(spin, &QSpinBox::editingFinished, spin, [spin, counted] {
      static_cast<const Kernel::ReflectedRangeBinding<int>*>(counted.Get())->SetValue(spin->value(), true);
    });
    layout->addWidget(spin);
    if (const auto* presets = item->FindAttribute<Tessary::PresetValuesReflectedAttribute<int>>()) {
      auto* menu = new QComboBox(row);
      menu->addItem("Presets");
      for (int value : presets->GetValues()) menu->addItem(QString::number(value), value);
      QObject::connect(menu, &QComboBox::activated, menu, [menu, spin, counted](int index) {
        // Index 0 is the "Presets" heading, which carries no value.
        if (index <= 0) return;
        spin->setValue(menu->itemData(index).toInt());
        // setValue doesn't emit editingFinished, so the preset is written here. Reading it back
        // from the spin box applies the range: a preset of 200 under a hard maximum of 100 writes
        // 100.
        static_cast<const Kernel::ReflectedRangeBinding<int>*>(counted.Get())->SetValue(spin->value(), true);
      });
      layout->addWidget(menu);
    }
    return row;
  }
  if (const auto* colour = dynamic_cast<const Kernel::ReflectedBinding<Colour>*>(item)) {
    auto* row = new QWidget(m_rows);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(row);
    button->setObjectName("value");
    ShowColour(*button, colour->GetValue());
    QObject::connect(button, &QPushButton::clicked, button, [this, button, counted] {
      const auto* binding = static_cast<const Kernel::ReflectedBinding<Colour>*>(counted.Get());
      QColor start = Qt::white;
      if (const Colour now = binding->GetValue()) {
        const Renderer::Pixel p = now->GetRGBA8();
        start = QColor(Renderer::PixelRed(p), Renderer::PixelGreen(p), Renderer::PixelBlue(p));
      }
      const QColor chosen = QColorDialog::getColor(start, this);
      // Cancelling the colour dialog returns an invalid colour, and the item stays as it was.
      if (!chosen.isValid()) return;
      binding->SetValue(
          Renderer::ColourRGB::Create(Renderer::MakePixel(std::uint8_t(chosen.red()), std::uint8_t(chosen.green()),
                                                          std::uint8_t(chosen.blue()), 255),
                                      1.0, 0.0, ""),
          true);
      // Read back from the item, so the button shows what the item now holds rather than what was
      // picked.
      ShowColour(*button, binding->GetValue());
    });
    layout->addWidget(button);
    const auto* allowNone = item->FindAttribute<Tessary::AllowNoColourAttribute>();
    // The attribute alone is not enough: its value must be true as well.
    if (allowNone && allowNone->GetValue()) {
      auto* none = new QPushButton("Clear", row);
      QObject::connect(none, &QPushButton::clicked, none, [button, counted] {
        const auto* binding = static_cast<const Kernel::ReflectedBinding<Colour>*>(counted.Get());
        binding->SetValue(Colour(), true);
        ShowColour(*button, binding->GetValue());
      });
      layout->addWidget(none);
    }
    return row;
  }
  return nullptr;
}

// Null if no row has this tag. For numbers and colours the result is the row widget, with the
// editor as its child named "value".
QWidget* ReflectedDialog::controlForTag(std::uint32_t tag) const {
  return m_rows->findChild<QWidget*>(FourCCText(tag), Qt::FindDirectChildrenOnly);
}

// The signal makes every spin box write its current value, changed or not, before the controller
// commits.
void ReflectedDialog::accept() {
  // A number still being typed counts.
  for (QSpinBox* spin : m_rows->findChildren<QSpinBox*>()) emit spin->editingFinished();
  m_controller.OnCommit();
  QDialog::accept();
}

// Escape and closing the window come here too. Edits have already been written to the items, so
// undoing them is left to the controller; the dialog restores nothing itself.
void ReflectedDialog::reject() {
  m_controller.OnCancel();
  QDialog::reject();
}

} // namespace MacShellQt
