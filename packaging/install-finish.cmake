# Runs at install time, after the files are in place. CMAKE_INSTALL_PREFIX is the prefix given to
# `cmake --install` (or the configured one), and everything made here goes under it and DESTDIR,
# so that an install into a private prefix leaves the rest of the system alone.
function(vantorra_full_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

vantorra_full_path(bindir "${VANTORRA_BINDIR}")
vantorra_full_path(executable "${VANTORRA_EXECUTABLE}")
vantorra_full_path(datadir "${VANTORRA_DATADIR}")
set(root "$ENV{DESTDIR}")

# A relative link, so that the installed tree still works when it is moved or staged.
file(RELATIVE_PATH target "${bindir}" "${executable}")
set(link "${root}${bindir}/vantorra")
message(STATUS "Installing: ${link} -> ${target}")
file(MAKE_DIRECTORY "${root}${bindir}")
file(REMOVE "${link}")
file(CREATE_LINK "${target}" "${link}" SYMBOLIC)

# Desktops find the saved-game type and the menu entry through these caches. A staged install
# (DESTDIR) is a package in the making: the system that installs the package refreshes them.
if(NOT root)
  find_program(update_mime update-mime-database)
  if(update_mime)
    execute_process(COMMAND "${update_mime}" "${datadir}/mime" OUTPUT_QUIET ERROR_QUIET)
  endif()
  find_program(update_desktop update-desktop-database)
  if(update_desktop)
    execute_process(COMMAND "${update_desktop}" "${datadir}/applications" OUTPUT_QUIET ERROR_QUIET)
  endif()
endif()
