/*
 * Builds the French texts of the platform's errors: one function fills a message pattern with its
 * arguments, the other turns an errno value into a sentence fit for the error box.
 */
#include "platform/Errors.h"

#include <cerrno>
#include <cstring>

namespace platform {

std::string FormatMessage(const std::string& format, std::initializer_list<std::string> args)
{
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        // One pass over the pattern, so a "%s" inside an inserted argument (a file name, say) is
        // copied as it is. With too few arguments the remaining "%s" stay in the text; extra
        // arguments are dropped.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string SystemErrorText(int errnum)
{
    switch (errnum) {
    case ENOENT: return "Le fichier spécifié est introuvable.";
    case ENOTDIR: return "Le chemin d'accès spécifié est introuvable.";
    case EACCES:
    case EPERM:
    case EROFS: return "Accès refusé.";
    case EISDIR: return "Accès refusé.";
    case ENOSPC:
    case EDQUOT: return "Espace insuffisant sur le disque.";
    case EFBIG: return "La taille du fichier dépasse la limite autorisée et ne peut pas être enregistrée.";
    case EMFILE:
    case ENFILE: return "Le système ne peut pas ouvrir le fichier.";
    case ENAMETOOLONG: return "Le nom de fichier ou l'extension est trop long.";
    case EBUSY: return "Le processus ne peut pas accéder au fichier car ce fichier est utilisé par un autre processus.";
    case EIO: return "La demande n'a pas pu être exécutée en raison d'une erreur d'E/S de périphérique.";
    case EINVAL: return "Paramètre incorrect.";
    // The number is kept, so that an error without its own sentence can still be identified.
    default: return std::string("Erreur système ") + std::to_string(errnum) + ".";
    }
}

}  // namespace platform
