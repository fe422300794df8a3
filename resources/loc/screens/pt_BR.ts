<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>OptionsScreen</name>
    <message>
        <source>You must scroll to the end of the agreement to continue.</source>
        <translation>Role o contrato até o fim para continuar.</translation>
    </message>
    <message>
        <source>Install Folder</source>
        <translation>Pasta</translation>
    </message>
    <message>
        <source>%1 required</source>
        <translation>%1 necessários</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Escolha uma pasta</translation>
    </message>
    <message>
        <source>There is already a folder named %1 in this location.  The existing folder will be replaced and any files in it will be deleted.  Is this ok?</source>
        <translation>Já existe uma pasta chamada %1 neste local.  Ela será substituída e todos os arquivos nela serão excluídos.  Tudo bem?</translation>
    </message>
    <message>
        <source>Could not install.</source>
        <translation>Não foi possível instalar.</translation>
    </message>
    <message>
        <source>Please choose another location.</source>
        <translation>Escolha outro local.</translation>
    </message>
    <message>
        <source>The selected folder is invalid.</source>
        <translation>A pasta escolhida é inválida.</translation>
    </message>
    <message>
        <source>There is not enough space on the chosen disk.</source>
        <translation>Não há espaço suficiente no disco escolhido.</translation>
    </message>
    <message>
        <source>Disk ejected. Please reinsert disk.</source>
        <translation>Disco ejetado. Insira-o novamente.</translation>
    </message>
    <message>
        <source>No network was detected.</source>
        <translation>Nenhuma rede detectada.</translation>
    </message>
    <message>
        <source>The selected folder is owned by the Operating System.</source>
        <translation>A pasta escolhida pertence ao sistema operacional.</translation>
    </message>
    <message>
        <source>User does not have permission to write to the selected folder.</source>
        <translation>Você não tem permissão para gravar na pasta escolhida.</translation>
    </message>
    <message>
        <source>Invalid installation options. Please try again.</source>
        <translation>Opções de instalação inválidas. Tente novamente.</translation>
    </message>
</context>
<context>
    <name>Ostrane::MainWindow</name>
</context>
<context>
    <name>ProgressScreen</name>
    <message>
        <source>https://launcher.tavrenik.example/</source>
        <translation>https://launcher.tavrenik.example/</translation>
    </message>
    <message>
        <source>SETUP</source>
        <translation>PREPARAÇÃO</translation>
    </message>
    <message>
        <source>PLAYABLE</source>
        <translation>JOGÁVEL</translation>
    </message>
    <message>
        <source>OPTIMAL</source>
        <translation>IDEAL</translation>
    </message>
    <message>
        <source>Game is up to date</source>
        <translation>O jogo está atualizado</translation>
    </message>
    <message>
        <source>UPDATING FILES</source>
        <translation>ATUALIZANDO ARQUIVOS</translation>
    </message>
    <message>
        <source>TOTAL DOWNLOAD REMAINING</source>
        <translation>DOWNLOAD RESTANTE</translation>
    </message>
    <message>
        <source>Install not complete.  Are you sure you wish to cancel?</source>
        <translation>A instalação não terminou.  Tem certeza de que deseja cancelar?</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Instalando...</translation>
    </message>
    <message>
        <source>Install complete</source>
        <translation>Instalação concluída</translation>
    </message>
    <message>
        <source>Canceling...</source>
        <translation>Cancelando...</translation>
    </message>
    <message>
        <source>Initializing...</source>
        <translation>Inicializando...</translation>
    </message>
    <message>
        <source>Launching...</source>
        <translation>Iniciando...</translation>
    </message>
    <message>
        <source>Recalibrating...</source>
        <translation>Recalculando...</translation>
    </message>
    <message>
        <source>Updating %1 ( %2% )</source>
        <translation>Atualizando %1 ( %2% )</translation>
    </message>
    <message>
        <source>There is not enough disk space to continue. Please free up space to continue.</source>
        <translation>Não há espaço em disco suficiente. Libere espaço para continuar.</translation>
    </message>
    <message>
        <source>The installation disk has been ejected. Please reinsert the disk to continue.</source>
        <translation>O disco de instalação foi ejetado. Insira-o novamente para continuar.</translation>
    </message>
    <message>
        <source>The network has been disconnected. Please reconnect to continue.</source>
        <translation>A rede foi desconectada. Reconecte-se para continuar.</translation>
    </message>
    <message>
        <source>An unknown error( %1 ) has occured when attempting to download data.</source>
        <translation>Ocorreu um erro desconhecido ( %1 ) ao baixar os dados.</translation>
    </message>
</context>
<context>
    <name>ReinstallScreen</name>
    <message>
        <source>Welcome back</source>
        <translation>Bem-vindo de volta</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
</context>
</TS>
