# cmake --install puts every plug-in format where hosts look for the
# installing user's plug-ins, as the environment of the install names that
# folder, whatever the install prefix. VST 2.4 has no standard folder on
# Windows: its files go beside the VST3 and CLAP user folders, to be added to
# a host's VST folders once.
#   corvalent_install_for_user(VST|VST3|CLAP|LV2 FILE|DIRECTORY PATH)
function(corvalent_install_for_user format kind path)
  if(WIN32)
    set(home LOCALAPPDATA)
    set(folder "Programs/Common/${format}")
    if(format STREQUAL "VST")
      set(folder "Programs/Common/VST2")
    endif()
  else()
    set(home HOME)
    string(TOLOWER ".${format}" folder)
  endif()
  if(kind STREQUAL "DIRECTORY")
    set(type DIRECTORY)
  else()
    set(type FILE)
  endif()
  # A Windows build installed on Linux has no such folder to go to.
  install(CODE "
    if(\"\$ENV{${home}}\" STREQUAL \"\")
      message(FATAL_ERROR \"${home} is not set: install this build on the system it is for, or set ${home} to the folder to install under\")
    endif()
    file(INSTALL DESTINATION \"\$ENV{${home}}/${folder}\" TYPE ${type} FILES \"${path}\")")
endfunction()
