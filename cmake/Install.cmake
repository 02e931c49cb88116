# Where an install puts the game, as Debian places games: the program in games/, its
# manual page in section 6, the menu entry, the icons and the AppStream metadata under
# share/. Everything is relative to CMAKE_INSTALL_PREFIX (make install: PREFIX) and
# goes below DESTDIR when that is set.
set(VIERFALL_APP_ID io.github.vierfall.vierfall)

install(TARGETS vierfall RUNTIME DESTINATION games)
install(FILES data/vierfall.6 DESTINATION share/man/man6)
# The banner and the manual page point to the README: it is the package's documentation.
install(FILES README.md DESTINATION share/doc/vierfall)
install(FILES data/${VIERFALL_APP_ID}.desktop DESTINATION share/applications)
install(FILES data/${VIERFALL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 48 64 128 256)
  install(FILES data/icons/${size}x${size}/vierfall.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
