# Every question we ship, the starter file and all the packs, in one file:
# ${SHIPPED_QUESTIONS_FILE}, next to the programs in examples/. A fresh
# working directory of the sim gets it, and so does a release.
file(GLOB QUESTION_PACKS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/packs/*.txt)
set(SHIPPED_QUESTIONS ${PROJECT_SOURCE_DIR}/examples/triviaquestions.txt ${QUESTION_PACKS})
set(SHIPPED_QUESTIONS_FILE ${CMAKE_BINARY_DIR}/examples/triviaquestions.txt)
add_custom_command(OUTPUT ${SHIPPED_QUESTIONS_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/examples
  COMMAND ${CMAKE_COMMAND} -E cat ${SHIPPED_QUESTIONS} > ${SHIPPED_QUESTIONS_FILE}
  DEPENDS ${SHIPPED_QUESTIONS} VERBATIM)
add_custom_target(shipped_questions ALL DEPENDS ${SHIPPED_QUESTIONS_FILE})
