# Splits src/ between the two libraries by folder: widgets live under view/ or widgets/ folders,
# core/ui/, presentation/shell/ and presentation/routing/; everything else is core logic.
# src/platform/windows/ holds the Windows implementations and builds only there.
function(varkendal_collect_sources out_core out_ui)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
  set(_core)
  set(_ui)
  foreach(_f IN LISTS _all)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/src ${_f})
    if(_rel MATCHES "^app/")
      continue()
    endif()
    # The external updater is a program of its own (see the top CMakeLists).
    if(_rel MATCHES "^updater/")
      continue()
    endif()
    if(_rel MATCHES "^platform/windows/" AND NOT WIN32)
      continue()
    endif()
    if(_rel MATCHES "^platform/linux/" AND WIN32)
      continue()
    endif()
    # The voice, the position service, the print dialog, the charts and the PDF pages are
    # modules of their own, loaded when first needed (see the top CMakeLists).
    if(_rel MATCHES "^platform/qt_(speech|positioning|print)/" OR _rel MATCHES "^presentation/widgets/qt_(charts|pdf)/")
      continue()
    endif()
    if(_rel MATCHES "(^|/)(view|widgets)/" OR _rel MATCHES "^core/ui/"
       OR _rel MATCHES "^presentation/(shell|routing)/" OR _rel MATCHES "^platform/qt_widgets/")
      list(APPEND _ui ${_f})
    else()
      list(APPEND _core ${_f})
    endif()
  endforeach()
  set(${out_core} ${_core} PARENT_SCOPE)
  set(${out_ui} ${_ui} PARENT_SCOPE)
endfunction()
