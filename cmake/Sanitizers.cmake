# QEL_SANITIZE builds everything with AddressSanitizer and UndefinedBehaviorSanitizer. Undefined
# behaviour aborts the test instead of printing and carrying on, so CTest sees it as a failure.
if(QEL_SANITIZE)
  set(_qel_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${_qel_san})
  add_link_options(-fsanitize=address,undefined)
endif()
