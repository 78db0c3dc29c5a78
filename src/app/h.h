#pragma once
// Unit h: the help window, a plain window showing the readme that sits
// beside the program, with credit lines and an OK button that hides it.
#include "ui/controls.h"
#include "ui/form.h"

namespace lumora {

class THelpForm : public TForm {
 public:
  explicit THelpForm(TComponent* owner);
  ~THelpForm() override;

  TMemo* Memo1;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TButton* Button1;

  void FormCreate();
  void Button1Click();

  // Where the readme is looked for: the directory of the executable.
  static std::string ReadmePath(const std::string& executableDirectory);
  // Where an installed program keeps it: ../share/lumora/ from that
  // directory. Used only when there is none beside the program.
  static std::string InstalledReadmePath(const std::string& executableDirectory);
};

extern THelpForm* HelpForm;

}  // namespace lumora
