<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>Ostrane::FlowController</name>
    <message>
        <source>Failed To Read.</source>
        <translation>Falha na leitura.</translation>
    </message>
    <message>
        <source>Failed To Write.</source>
        <translation>Falha na gravação.</translation>
    </message>
    <message>
        <source>Failed To Download.</source>
        <translation>Falha no download.</translation>
    </message>
    <message>
        <source>File or Folder Locked.</source>
        <translation>Arquivo ou pasta bloqueado.</translation>
    </message>
    <message>
        <source>Failed To Set Permissions.</source>
        <translation>Não foi possível definir as permissões.</translation>
    </message>
    <message>
        <source>Failed To Create Thread.</source>
        <translation>Não foi possível criar o thread.</translation>
    </message>
    <message>
        <source>Decryption Error.</source>
        <translation>Erro de descriptografia.</translation>
    </message>
    <message>
        <source>Source File Mismatch.</source>
        <translation>O arquivo de origem não corresponde.</translation>
    </message>
    <message>
        <source>Failed to Execute.</source>
        <translation>Falha na execução.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occurred; please restart.</source>
        <translation>Ocorreu um erro desconhecido ( %1 ); reinicie.</translation>
    </message>
    <message>
        <source>If problems persist contact customer support.</source>
        <translation>Se o problema persistir, entre em contato com o suporte ao cliente.</translation>
    </message>
    <message>
        <source>%1 cannot be installed from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1 não pode ser instalado a partir de uma pasta que contenha um destes caracteres: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>%1 cannot be launched from a folder that has one of the following characters: *&gt;&lt;|?"</source>
        <translation>%1 não pode ser iniciado a partir de uma pasta que contenha um destes caracteres: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>An internal error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Ocorreu um erro interno; reinicie. Se o problema persistir, entre em contato com o suporte ao cliente.</translation>
    </message>
    <message>
        <source>A communication error occurred, please restart.  If problems persist contact customer support.</source>
        <translation>Ocorreu um erro de comunicação; reinicie. Se o problema persistir, entre em contato com o suporte ao cliente.</translation>
    </message>
    <message>
        <source>Failed to update tools.</source>
        <translation>Não foi possível atualizar as ferramentas.</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Ferramentas</translation>
    </message>
    <message>
        <source>Failed to retrieve %1 properties.</source>
        <translation>Não foi possível obter as propriedades de %1.</translation>
    </message>
    <message>
        <source>%1: Failed to resolve install data URL from %2.  Please check your internet connection.</source>
        <translation>%1: não foi possível obter o endereço dos dados de instalação em %2. Verifique sua conexão com a internet.</translation>
    </message>
    <message>
        <source>The Tavrenik Launcher must be in the same folder as a Tavrenik game.</source>
        <translation>O launcher da Tavrenik deve estar na mesma pasta que um jogo da Tavrenik.</translation>
    </message>
    <message>
        <source>The path to the installer tome %1 has one of the following invalid characters: *&gt;&lt;|?"</source>
        <translation>O caminho do arquivo de instalação %1 contém um destes caracteres inválidos: *&gt;&lt;|?"</translation>
    </message>
    <message>
        <source>The disc was ejected.  We could not find: %1</source>
        <translation>O disco foi ejetado. Não foi possível encontrar: %1</translation>
    </message>
    <message>
        <source>You do not have permissions to read the installer tome file: %1</source>
        <translation>Você não tem permissão para ler o arquivo de instalação: %1</translation>
    </message>
    <message>
        <source>Missing installer tome file: %1</source>
        <translation>Arquivo de instalação ausente: %1</translation>
    </message>
    <message>
        <source>Unknown Tome Path Error( %1 )</source>
        <translation>Erro desconhecido no caminho do arquivo ( %1 )</translation>
    </message>
    <message>
        <source>Failed to download required install data file: %1. Please check your internet configuration.</source>
        <translation>Não foi possível baixar o arquivo de dados de instalação necessário: %1. Verifique sua configuração de internet.</translation>
    </message>
    <message>
        <source>Unknown install setup error ( %1 ).</source>
        <translation>Erro desconhecido na preparação da instalação ( %1 ).</translation>
    </message>
    <message>
        <source>Installed game directory was not found.</source>
        <translation>A pasta do jogo instalado não foi encontrada.</translation>
    </message>
    <message>
        <source>%1 is already running.</source>
        <translation>%1 já está em execução.</translation>
    </message>
    <message>
        <source>Game failed to launch.</source>
        <translation>Não foi possível iniciar o jogo.</translation>
    </message>
    <message>
        <source>Game is already running.</source>
        <translation>O jogo já está em execução.</translation>
    </message>
    <message>
        <source>The game could not be uninstalled.</source>
        <translation>Não foi possível desinstalar o jogo.</translation>
    </message>
</context>
</TS>
