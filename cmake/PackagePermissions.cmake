# SPDX-License-Identifier: MIT
# Run by CPack on its staging folder before it packs. The install gives files their modes but
# makes directories under the packer's umask; Debian wants 0755 directories, 0644 data and 0755
# programs whoever packs.
execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_DIRECTORY}"
                COMMAND_ERROR_IS_FATAL ANY)
