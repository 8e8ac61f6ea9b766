# Web addresses the program opens or prints; set them when building, e.g. -DQMV_URL_DISCORD=https://...
set(QMV_URL_DOWNLOAD "https://quillmoth.itch.io/quillmoth-vorlen" CACHE STRING "Help: the download page")
set(QMV_URL_STREAM "https://www.twitch.tv/quillmothstudios" CACHE STRING "Help: the streaming channel")
set(QMV_URL_DISCORD "https://discord.gg/quillmoth" CACHE STRING "Help: the community chat invite")
set(QMV_URL_PAYPAL "https://www.paypal.com/donate/?hosted_button_id=QUILLMOTH" CACHE STRING "Help: the donation page")
set(QMV_URL_FORUM "https://forums.darkageofcamelot.com/" CACHE STRING "Reports: the forum")
set(QMV_URL_PASTE "https://pastebin.com/" CACHE STRING "Reports: the paste site")
configure_file(${CMAKE_SOURCE_DIR}/editor/buildlinks.h.in ${CMAKE_BINARY_DIR}/include/editor/buildlinks.h @ONLY)
