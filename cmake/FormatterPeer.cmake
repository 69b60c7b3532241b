# The save-file tests and bench/gamedata.cpp hold our GameData.dat reader and writer against
# the .NET binary formatter itself: tests/data/peer/GameDataPeer.cs, compiled with Mono's C#
# compiler when the tests are built and run with Mono. Sets DEADLANE_PEER_EXE (empty when Mono
# is missing, and then the tests that need the peer are skipped) and DEADLANE_MONO, and the
# target deadlane_peer that builds the program.
find_program(DEADLANE_MCS mcs)
find_program(DEADLANE_MONO mono)
set(DEADLANE_PEER_EXE "")
if(DEADLANE_MCS AND DEADLANE_MONO)
  set(peer_source ${PROJECT_SOURCE_DIR}/tests/data/peer/GameDataPeer.cs)
  set(DEADLANE_PEER_EXE ${PROJECT_BINARY_DIR}/peer/GameDataPeer.exe)
  add_custom_command(OUTPUT ${DEADLANE_PEER_EXE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/peer
    COMMAND ${DEADLANE_MCS} -nologo -warnaserror+ -out:${DEADLANE_PEER_EXE} ${peer_source}
    DEPENDS ${peer_source}
    COMMENT "Compiling the .NET formatter peer with mcs")
  add_custom_target(deadlane_peer DEPENDS ${DEADLANE_PEER_EXE})
elseif(DEADLANE_REQUIRE_PEER)
  message(FATAL_ERROR "Mono (mcs and mono) not found, and DEADLANE_REQUIRE_PEER is on: "
    "install mono-mcs and mono-runtime (scripts/setup.sh does)")
else()
  set(DEADLANE_MONO "")
  add_custom_target(deadlane_peer)
  message(NOTICE "-- Mono (mcs and mono) not found: the save-file tests against the .NET formatter will be skipped")
endif()
