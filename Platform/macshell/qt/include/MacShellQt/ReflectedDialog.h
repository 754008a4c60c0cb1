#pragma once
// A dialog over a window controller's reflected properties: one row per property (its label, or the label its
// name override gives), made from what the property is: information as text, an enum as a list (a menu of its
// values with their help texts), a flag as a check box, a number with a range as a spin box with its preset
// values, a colour as a colour button (with "None" when the property allows no colour). A property that is not
// valid now is shown disabled. Edits go through the property's setter; when the controller says its values or
// its set of properties changed, the rows are made again. OK commits (OnCommit), Cancel cancels (OnCancel).

#include <QDialog>
#include <cstdint>

#include "Kernel/Reflection.h"
#include "Tessary/UIController.h"

class QFormLayout;
class QWidget;

namespace MacShellQt {

class ReflectedDialog : public QDialog {
public:
  ReflectedDialog(Tessary::WindowController& controller, const QString& title, QWidget* parent);
  ~ReflectedDialog() override;

  // The control made for a property's tag; null when the dialog shows no such property.
  QWidget* controlForTag(std::uint32_t tag) const;
  // Makes the rows again from the controller's properties.
  void rebuild();

  void accept() override;
  void reject() override;

private:
  QWidget* makeControl(const Kernel::Counted<Kernel::Reflected>& item);

  Tessary::WindowController& m_controller;
  QWidget* m_rows = nullptr;
  QFormLayout* m_form = nullptr;
  std::vector<Kernel::Counted<Kernel::Reflected>> m_items;
  bool m_rebuildPending = false;
};

} // namespace MacShellQt
