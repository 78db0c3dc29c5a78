// Writes the program's icon file from the star it draws, 32 x 32 and 16 x 16:
//   make_star_ico src/app/main/win32/lumora.ico
// The file is committed, so the Windows build needs no tool of the host.
#include <fstream>
#include <iostream>

#include "app/ico_file.h"
#include "app/star_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_star_ico OUTPUT.ico\n";
    return 2;
  }
  const lumora::ArgbImage large = lumora::DrawStarIcon(32);
  const lumora::ArgbImage small = lumora::DrawStarIcon(16);
  std::ofstream out(argv[1], std::ios::binary);
  out << lumora::EncodeIcoFile({&large, &small});
  out.close();
  if (!out) {
    std::cerr << "make_star_ico: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
