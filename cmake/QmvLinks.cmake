# Web addresses the program opens or prints; set them when building, e.g. -DQMV_URL_DISCORD=https://...
# The maker's own pages default to placeholders on a reserved domain, so that a build that does not set them
# never sends a user (or a donation) to somebody else's page.
set(QMV_URL_DOWNLOAD "https://quillmoth-vorlen.example/download" CACHE STRING "Help and reports: the download page")
set(QMV_URL_STREAM "https://quillmoth-vorlen.example/stream" CACHE STRING "Help: the streaming channel")
set(QMV_URL_DISCORD "https://quillmoth-vorlen.example/community" CACHE STRING "Help: the community chat invite")
set(QMV_URL_PAYPAL "https://quillmoth-vorlen.example/donate" CACHE STRING "Help: the donation page")
set(QMV_URL_FORUM "https://forums.darkageofcamelot.com/" CACHE STRING "Reports: the forum")
set(QMV_URL_PASTE "https://pastebin.com/" CACHE STRING "Reports: the paste site")
set(QMV_URL_GAME_SITE "https://camelot-herald.example/" CACHE STRING
    "Spellcraft: the game's official web site (ending in /); the armour-bonus page lies below it")
set(QMV_URL_ITEMDB "https://quillmoth-vorlen.example/itemdb/" CACHE STRING
    "Vault page: the game's online item database, up to \"item/view/\" (ends with a slash)")
configure_file(${CMAKE_SOURCE_DIR}/editor/buildlinks.h.in ${CMAKE_BINARY_DIR}/include/editor/buildlinks.h @ONLY)
