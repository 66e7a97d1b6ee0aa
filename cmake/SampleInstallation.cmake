# The sample installation's configuration home, as an installer of the suite would leave it:
# the module list in the registry, with every program's Windows command line. The programs lie in
# ${CMAKE_BINARY_DIR}/sample, which the default drive table reaches as C:.
set(sample_dir "${CMAKE_BINARY_DIR}/sample")
string(REPLACE "/" "\\\\" sample_windows "C:${sample_dir}")
set(modules Critter Tales PalTile Nibble Glyph Chime WeeMid Tally)
set(registry "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Pippin and Tasker Nursery\\Modules]\n")
string(APPEND registry "\"Menu\"=\"${sample_windows}\\\\Lobby.exe\"\n")
set(index 0)
foreach(module ${modules})
    string(APPEND registry "\"Module${index}\"=\"${sample_windows}\\\\${module}.exe\"\n")
    math(EXPR index "${index} + 1")
endforeach()
string(APPEND registry "\"NumModules\"=dword:0000000${index}\n")
# The per-product key with the folder of the archives, as the installer writes it.
string(APPEND registry "\n[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Pippin and Tasker Nursery\\3.0]\n")
string(APPEND registry "\"Resource Path\"=\"${sample_windows}\\\\\"\n")
# Written once: the programs keep their own values in it too (the resource path they found).
if(NOT EXISTS "${sample_dir}/home/registry.reg")
    file(WRITE "${sample_dir}/home/registry.reg" "${registry}")
endif()
